/*
 * Measures the live window for the grid helpers; the QPointer turns null when Qt destroys that
 * window, and from then on each method returns a fixed fallback.
 */
#include "model/ui/qt_grid_surface.h"

#include <QFontMetrics>
#include <QStyle>

#include "model/ui/qt_text.h"

int QtGridSurface::TextWidth(const std::string& text) const {
    return m_window ? m_window->fontMetrics().horizontalAdvance(ToQString(text)) : 0;
}

// Without a window the density is 96, not 0 like the sizes.
int QtGridSurface::PixelsPerInchX() const { return m_window ? m_window->logicalDpiX() : 96; }
int QtGridSurface::PixelsPerInchY() const { return m_window ? m_window->logicalDpiY() : 96; }
int QtGridSurface::WindowWidth() const { return m_window ? m_window->width() : 0; }
int QtGridSurface::WindowHeight() const { return m_window ? m_window->height() : 0; }

int QtGridSurface::VerticalScrollBarWidth() const {
    return m_window ? m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_window) : 0;
}
