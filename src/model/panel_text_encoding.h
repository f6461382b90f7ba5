#pragma once
// How texts become the panel's bytes: the legacy code page of the files and
// panel texts, and the display character set the language chooses.

#include <cstdint>
#include <string>

class PanelTextEncoding {
public:
    virtual ~PanelTextEncoding() = default;
    virtual int GetLegacyCodePage() const = 0;
    virtual std::string ToPanelText(const std::string& text) const = 0;
    virtual std::uint8_t ToPanelChar(std::uint32_t ch) const = 0;
};
