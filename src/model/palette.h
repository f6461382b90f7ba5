#pragma once
// What a window needs of the display options' colours: the colour of a
// palette entry (GridPalette names the grid's roles), 0x00BBGGRR.

#include <cstdint>

class Palette {
public:
    virtual ~Palette() = default;
    virtual std::uint32_t GetPaletteColor(int index) const = 0;
};

// The same, and changing an entry (the display options, the stored colours).
class PaletteSettings : public Palette {
public:
    virtual void SetPaletteColor(int index, std::uint32_t color) = 0;
};
