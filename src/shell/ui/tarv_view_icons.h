#pragma once
// The tree's table icons, drawn here: a strip of CTarvView::kImageCount
// images in pairs, a normal image and its selected form. An index outside
// the strip gives the first pair's image.

#include <QIcon>
#include <QPixmap>

QPixmap TableImage(int index);
// An icon showing the normal image, and the selected one while selected;
// each image is drawn when it is first shown.
QIcon TableIcon(int image, int selected_image);
