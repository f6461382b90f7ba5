#pragma once
// The status pictures of the batch lists: a person figure in white
// (waiting), blue (in process), green (succeeded) and red (failed).

#include <QIcon>

// Pictures 0 to 3; any other index: none.
QIcon BatchStatusIcon(int image);
// An empty picture of the same size.
QIcon BlankStatusIcon();
