#pragma once
// What the table grid knows of the window that shows it, kept as values:
// the window reports them whenever it is shown or resized, tests set them.
// Without a measure a text counts an average character width per character.

#include <functional>
#include <string>

#include "model/service_grid.h"

struct TableGridSurface final : GridSurface {
    int width_px = 800;
    int height_px = 600;
    int dpi_x = 96;
    int dpi_y = 96;
    int scrollBar_px = 17;
    // The in-cell list's height: the grid's least row height.
    int listHeight_px = 22;
    // The room a cell picture takes beside the text.
    int pictureWidth_px = 16;
    std::function<int(const std::string& text)> textWidth_px;

    int TextWidth(const std::string& text) const override;
    int PixelsPerInchX() const override { return dpi_x; }
    int PixelsPerInchY() const override { return dpi_y; }
    int WindowWidth() const override { return width_px; }
    int WindowHeight() const override { return height_px; }
    int VerticalScrollBarWidth() const override { return scrollBar_px; }
    int PictureWidth() const override { return pictureWidth_px; }
};
