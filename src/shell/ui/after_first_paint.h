#pragma once
// Work that can wait until a window is on the screen: it runs right after
// the window's first paint (queued behind what the paint itself queued),
// once. Nothing runs if the window goes first.

#include <functional>

class QWidget;

void RunAfterFirstPaint(QWidget& window, std::function<void()> work);
