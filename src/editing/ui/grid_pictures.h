#pragma once
// The cell pictures of the grids, drawn at first use: the sort marker of a
// heading, the marks of list and dialog cells, and the two check boxes;
// each in a small and a large form.

#include <QPixmap>

QPixmap GridPicture(int picture);
