// The field kinds of times and dates: hour and minute in two bytes, day,
// month and year in three, and the newer models' time stamps (32-bit
// seconds since 1970, UTC), of which a date cell and a time cell may share
// one.

#include <optional>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "shell/app_context.h"

namespace cell_codec {

namespace {

constexpr std::uint32_t kNoTimeStamp = 0xFFFFFFFFu;

// The event logs keep the minute before the hour.
bool MinuteFirst(const Cell& cell) {
    return cell.table.GetId() == TableId::EventLog || cell.table.GetId() == TableId::EventLog26;
}

// Day, month and year of a date text, at the places the panel's date format
// gives them (0: month first, 1: day first; other formats have none).
struct DateParts {
    long day = 0, month = 0, year = 0;
};
std::optional<DateParts> DatePartsOf(const Cell& cell, const std::string& text) {
    const std::string padded = text + std::string(13, ' ');
    const int format = cell.panel.GetTimeDateFormat(1);
    if (format != 0 && format != 1) return std::nullopt;
    DateParts parts;
    parts.month = NumberAt(padded, format == 0 ? 0 : 3, 2);
    parts.day = NumberAt(padded, format == 0 ? 3 : 0, 2);
    parts.year = NumberAt(padded, 6, 4);
    return parts;
}

// ---- hour and minute, one byte each.

Encoded EncodeTime(const Cell& cell, const std::string& text) {
    const std::string padded = platform::asciiUpper(text + std::string(13, ' '));
    long hour = NumberAt(padded, 0, 2), minute = NumberAt(padded, 3, 2);
    if (cell.panel.GetTimeDateFormat(0) == 0) {
        if (padded[6] == 'A' && hour == 12) hour = 0;
        if (padded[6] == 'P' && hour >= 1 && hour <= 11) hour += 12;
    }
    const auto h = static_cast<std::uint8_t>(hour), m = static_cast<std::uint8_t>(minute);
    return BytesOf(MinuteFirst(cell) ? std::vector<std::uint8_t>{m, h} : std::vector<std::uint8_t>{h, m});
}

Decoded DecodeTime(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2 || !cell.model) return NoValue();
    const int hour = MinuteFirst(cell) ? bytes[1] : bytes[0];
    const int minute = MinuteFirst(cell) ? bytes[0] : bytes[1];
    return TextOf(theService().ConvertFieldValue(platform::format("%02d-%02d", hour, minute), FieldType::Time, 0, 0));
}

// ---- day, month and year (less 2000), one byte each.

Encoded EncodeDate(const Cell& cell, const std::string& text) {
    DateParts parts = DatePartsOf(cell, text).value_or(DateParts{});
    if (parts.year >= 2000) parts.year -= 2000;
    if (parts.year < 0) parts.year = 0;
    return BytesOf({static_cast<std::uint8_t>(parts.day), static_cast<std::uint8_t>(parts.month),
                    static_cast<std::uint8_t>(parts.year)});
}

Decoded DecodeDate(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 3 || !cell.model) return NoValue();
    return TextOf(theService().ConvertFieldValue(platform::format("%02d-%02d-%02d", bytes[1], bytes[0], bytes[2]),
                                                 FieldType::Date, 0, 0));
}

// ---- time stamps, read as 32-bit seconds since 1970 (UTC).

std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

Decoded DecodeTimeStamp(const Cell&, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return NoValue();
    const std::uint32_t seconds = LittleEndian32(bytes);
    if (seconds == kNoTimeStamp) return NoValue();
    std::string text;
    CPanel::FormatLogTime(seconds, text);
    return TextOf(text);
}

Decoded DecodeDateStamp(const Cell&, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return NoValue();
    std::string text;
    CPanel::FormatLogDate(LittleEndian32(bytes), text);
    return TextOf(text);
}

}  // namespace

const FieldCodec kTime{"time", EncodeTime, DecodeTime};
const FieldCodec kDate{"date", EncodeDate, DecodeDate};
const FieldCodec kTimeStamp{"time stamp", EncodeTime, DecodeTimeStamp};
const FieldCodec kDateStamp{"date stamp", EncodeDate, DecodeDateStamp};

}  // namespace cell_codec
