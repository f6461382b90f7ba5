#pragma once
// Fitting lists to their texts: a list's horizontal scroll range reaches
// its widest line (plus a margin), a list column takes the width of its
// widest text or of its header.

#include <QString>

class QListWidget;
class QTreeWidget;

// The list's lines holding the text can be scrolled fully into view, with
// the margin beyond them; the range only ever grows.
void FitListBoxExtent(QListWidget* list, int margin, const QString& text);
// Sets the column to the larger of its widest item text and the header
// text plus 10 pixels; returns by how much the widest item is wider than
// the header plus 10 (0 when it is not, or without a list).
int FitListColumn(QTreeWidget* list, int column, const QString& header_text);
