#pragma once
// Report tests measure texts with a fixed pitch, so column widths are known
// exactly: 10 twips a character per point of font size (a character of a
// 10-point font is 100 twips wide, of an 8-point one 80).

#include <memory>
#include <string_view>

#include "platform/text.h"
#include "shell/report_document.h"

class FixedPitchMeasure : public report::TextMeasure {
public:
    double TextWidth(std::string_view text, const report::FontSpec& font) const override {
        return static_cast<double>(platform::utf8Length(text)) * 10.0 * font.size_pt;
    }
};

inline std::shared_ptr<report::ReportDocument> NewReport() {
    return std::make_shared<report::ReportDocument>(std::make_shared<FixedPitchMeasure>());
}
