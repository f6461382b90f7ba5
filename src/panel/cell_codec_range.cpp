// Whether a cell can hold a text: the range its field kind names in the
// table of kinds, and a bit field's bits. A text the cell cannot hold is
// refused before anything is stored, with what the cell takes in words.

#include <algorithm>
#include <ctime>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "panel/panel.h"
#include "platform/calendar.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace cell_codec {

namespace {

// More digits than any range of ours reaches.
constexpr std::size_t kLongestNumber = 18;

std::string Text(int text_id, const char* english) { return theMultiLang().GetText(text_id, english); }

Refusal OutOfRange(std::string takes) { return {Refusal::Reason::OutOfRange, std::move(takes)}; }

Refusal CheckNumber(const ValueRange& range, const std::string& text) {
    const std::string number = platform::trim(text);
    const std::string takes = CService::FillPlaceholders(Text(47640, "a number from %s to %s"),
                                                         {std::to_string(range.lowest), std::to_string(range.highest)});
    if (number.empty()) return {};
    if (number.size() > kLongestNumber || number.find_first_not_of("0123456789") != std::string::npos)
        return OutOfRange(takes);
    const long long value = std::stoll(number);
    if (value < range.lowest || value > range.highest) return OutOfRange(takes);
    return {};
}

// A day since 1970 as the panel's date format writes it.
std::string DateText(std::int64_t days) {
    const auto moment = static_cast<std::time_t>(days * 86400);
    std::tm fields{};
    if (!gmtime_r(&moment, &fields)) return {};
    return theService().ConvertFieldValue(
        platform::format("%02d-%02d-%04d", fields.tm_mon + 1, fields.tm_mday, fields.tm_year + 1900), FieldType::Date,
        0, 0);
}

// A text that is no date of the calendar is left to the kind (the grid
// refuses those before); a date outside the range is refused.
Refusal CheckDate(const Cell& cell, const ValueRange& range, const std::string& text) {
    if (platform::trim(text).empty()) return {};
    const std::optional<DateParts> parts = DatePartsOf(cell, text);
    if (!parts || parts->day < 1 || parts->day > platform::DaysInMonth(parts->year, parts->month)) return {};
    const std::int64_t days = platform::DaysSince1970(parts->year, parts->month, parts->day);
    if (days >= range.lowest && days <= range.highest) return {};
    return OutOfRange(CService::FillPlaceholders(Text(47641, "a date from %s to %s"),
                                                 {DateText(range.lowest), DateText(range.highest)}));
}

// Every character must reach the panel as itself: not as the zero that
// ends the text, nor as the '?' of a character the code page has no byte for.
Refusal CheckPanelText(const Cell& cell, const std::string& text) {
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::uint32_t c = platform::utf8Next(text, pos);
        const std::uint8_t code = CService::ToPanelChar(c, charset, code_page);
        if (code != 0 && (code != '?' || c == '?')) continue;
        const int width = std::max(CService::GetFieldTextWidth(&cell.heading), 0);
        return {Refusal::Reason::Character,
                CService::FillPlaceholders(Text(47642, "up to %s characters the panel keeps, without %s"),
                                           {std::to_string(width), "\"" + text.substr(start, pos - start) + "\""})};
    }
    return {};
}

Refusal CheckRange(const Cell& cell, const ValueRange& range, const std::string& text) {
    switch (range.of) {
    case ValueRange::Of::Number: return CheckNumber(range, text);
    case ValueRange::Of::Date: return CheckDate(cell, range, text);
    case ValueRange::Of::PanelText: return CheckPanelText(cell, text);
    case ValueRange::Of::Anything: break;
    }
    return {};
}

}  // namespace

Refusal Check(const Cell& cell, const std::string& text) {
    const ColumnKind column = ColumnKindOf(cell.heading, cell.model);
    const FieldCodec& codec = CodecOf(column.codec);
    if (Refusal refusal = CheckRange(cell, column.range, text)) return refusal;
    if (!cell.heading.IsBitField() || cell.mask == 0) return {};
    // A value wider than its bits would set its neighbours' bits.
    const Encoded encoded = codec.encode(cell, text);
    const int largest = LargestBitValue(cell.mask);
    const int value = encoded.bytes.empty() ? 0 : encoded.bytes.front();
    if (encoded.result == Encoded::Result::TooWide || (encoded.result == Encoded::Result::Bytes && value > largest))
        return {Refusal::Reason::TooWide, std::to_string(largest)};
    return {};
}

}  // namespace cell_codec
