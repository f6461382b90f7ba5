#include "editing/table_grid_surface.h"

#include "platform/text.h"

namespace {

// An average character of the grid's font when the window gave no measure.
constexpr int kEstimatedCharWidth_px = 7;

}  // namespace

int TableGridSurface::TextWidth(const std::string& text) const {
    if (textWidth_px) return textWidth_px(text);
    return static_cast<int>(platform::utf8Length(text)) * kEstimatedCharWidth_px;
}
