#pragma once
// The grid helpers' view of a Qt window: its size, its screen's pixels per
// inch and text widths in its font.

#include <QPointer>
#include <QWidget>

#include "model/service_grid.h"

class QtGridSurface : public GridSurface {
public:
    explicit QtGridSurface(const QWidget& window) : m_window(&window) {}

    int TextWidth(const std::string& text) const override;
    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;
    int WindowWidth() const override;
    int WindowHeight() const override;
    int VerticalScrollBarWidth() const override;

private:
    QPointer<const QWidget> m_window;
};
