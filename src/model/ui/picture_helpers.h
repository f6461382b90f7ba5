#pragma once
// Pictures and coloured labels over pictures: a picture file loaded at a
// given size, a picture stretched to a size, and a control's own text drawn
// in a colour at the control's place in the window being painted (the About
// box and the login dialog put labels over their logos this way).

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QWidget;

// Null when the file cannot be read.
QPixmap LoadBitmapFile(const QString& path, int width, int height);
// Null for a null picture.
QPixmap ScaleBitmap(const QPixmap& picture, int width, int height);
// Draws the control's text (a label's or button's, else its window title)
// in its font and the colour, on a transparent background, left- and
// top-aligned at the control's place in the painted window; line breaks
// are kept.
void DrawControlText(QPainter& painter, const QWidget& painted, const QWidget& control, const QColor& colour);
