#pragma once
// A heading in a table view's top-left corner. Qt's corner button draws an
// empty header section; this paints it like the other headings, with a
// text, and widens the row headings when the text needs more room.

class QString;
class QTableView;

// Shows text in the corner of the table (again: replaces the text). The
// corner gets the object name "cornerHeading" and keeps the text as its
// button text.
void ShowCornerHeading(QTableView& table, const QString& text);
