// The field kinds of times and dates: hour and minute in two bytes, day,
// month and year in three, and the newer models' time stamps (32-bit
// seconds since 1970, UTC), of which a date cell and a time cell may share
// one.

#include <optional>
#include <string>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "panel/panel.h"
#include "platform/calendar.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace cell_codec {

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::uint32_t kNoTimeStamp = 0xFFFFFFFFu;

// The event logs keep the minute before the hour.
bool MinuteFirst(const Cell& cell) {
    return cell.table.GetId() == TableId::EventLog || cell.table.GetId() == TableId::EventLog26;
}

// A byte as "%02d" writes it, without a formatted print: every time and
// date cell of every site read comes this way.
void AppendTwoDigits(std::string& text, int value) {
    if (value < 10) text += '0';
    text += std::to_string(value);
}

std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::vector<std::uint8_t> LittleEndianBytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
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
    std::string text;
    AppendTwoDigits(text, hour);
    text += '-';
    AppendTwoDigits(text, minute);
    return TextOf(theService().ConvertFieldValue(text, FieldType::Time, 0, 0));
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
    std::string text;
    AppendTwoDigits(text, bytes[1]);
    text += '-';
    AppendTwoDigits(text, bytes[0]);
    text += '-';
    AppendTwoDigits(text, bytes[2]);
    return TextOf(theService().ConvertFieldValue(text, FieldType::Date, 0, 0));
}

// ---- time stamps. A new date keeps the stamp's time of day and a new time
// its day, so the two cells of one stamp can be written in any order; a
// text that is no date or time leaves the stamp as it stands. The panel's
// "never" (all bits set) reads as an empty text in both cells, and an
// empty text writes it back, so a stamp that was never set stays unset.

std::uint32_t StampInImage(const Cell& cell) {
    std::vector<std::uint8_t> bytes(4);
    for (std::uint32_t i = 0; i < 4; ++i) bytes[i] = cell.panel.ImageByte(cell.address + i);
    return LittleEndian32(bytes);
}

// A stamp's day and time of day; an unset stamp has neither.
std::uint32_t DayPart(std::uint32_t stamp) {
    return stamp == kNoTimeStamp ? 0 : stamp / kSecondsPerDay * kSecondsPerDay;
}
std::uint32_t TimePart(std::uint32_t stamp) { return stamp == kNoTimeStamp ? 0 : stamp % kSecondsPerDay; }

// Seconds of the day of "hh:mm[:ss][ AM|PM]".
std::optional<std::uint32_t> SecondsOfDay(const std::string& text) {
    std::string v = platform::trim(platform::asciiUpper(text));
    std::string suffix;
    if (v.size() >= 2 && (v.compare(v.size() - 2, 2, "AM") == 0 || v.compare(v.size() - 2, 2, "PM") == 0)) {
        suffix = v.substr(v.size() - 2);
        v = platform::trimRight(v.substr(0, v.size() - 2));
    }
    std::vector<long> numbers;
    for (std::size_t i = 0; i < v.size();) {
        if (v[i] < '0' || v[i] > '9') {
            if (v[i] != ':' && v[i] != '-' && v[i] != '.' && v[i] != ' ') return std::nullopt;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        if (i - start > 2) return std::nullopt;
        numbers.push_back(platform::parseLeadingInt(v.substr(start, i - start)));
    }
    if (numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
    long hour = numbers[0];
    const long minute = numbers[1], second = numbers.size() == 3 ? numbers[2] : 0;
    if (!suffix.empty() && (hour < 1 || hour > 12)) return std::nullopt;
    if (suffix == "AM" && hour == 12) hour = 0;
    if (suffix == "PM" && hour < 12) hour += 12;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return static_cast<std::uint32_t>(hour * 3600 + minute * 60 + second);
}

bool IsBlank(const std::string& text) { return platform::trim(text).empty(); }

Encoded EncodeTimeStamp(const Cell& cell, const std::string& text) {
    if (IsBlank(text)) return BytesOf(LittleEndianBytes(kNoTimeStamp));
    const std::uint32_t stamp = StampInImage(cell);
    const std::optional<std::uint32_t> seconds = SecondsOfDay(text);
    const std::uint64_t new_stamp = std::uint64_t{DayPart(stamp)} + seconds.value_or(0);
    // The last second is the unset stamp.
    if (!seconds || new_stamp >= kNoTimeStamp) return BytesOf(LittleEndianBytes(stamp));
    return BytesOf(LittleEndianBytes(static_cast<std::uint32_t>(new_stamp)));
}

Decoded DecodeTimeStamp(const Cell&, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return NoValue();
    const std::uint32_t seconds = LittleEndian32(bytes);
    if (seconds == kNoTimeStamp) return TextOf({});
    std::string text;
    CPanel::FormatLogTime(seconds, text);
    return TextOf(text);
}

Encoded EncodeDateStamp(const Cell& cell, const std::string& text) {
    if (IsBlank(text)) return BytesOf(LittleEndianBytes(kNoTimeStamp));
    const std::uint32_t stamp = StampInImage(cell);
    const std::optional<DateParts> parts = DatePartsOf(cell, text);
    if (!parts || parts->year < 1970 || parts->day < 1 || parts->day > platform::DaysInMonth(parts->year, parts->month))
        return BytesOf(LittleEndianBytes(stamp));
    const std::int64_t seconds =
        platform::DaysSince1970(parts->year, parts->month, parts->day) * kSecondsPerDay + TimePart(stamp);
    // The last second is the unset stamp.
    if (seconds >= kNoTimeStamp) return BytesOf(LittleEndianBytes(stamp));
    return BytesOf(LittleEndianBytes(static_cast<std::uint32_t>(seconds)));
}

Decoded DecodeDateStamp(const Cell&, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return NoValue();
    const std::uint32_t seconds = LittleEndian32(bytes);
    if (seconds == kNoTimeStamp) return TextOf({});
    std::string text;
    CPanel::FormatLogDate(seconds, text);
    return TextOf(text);
}

}  // namespace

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

// The dates name their ranges in the table of field kinds.
const FieldCodec kTime{"time", EncodeTime, DecodeTime};
const FieldCodec kDate{"date", EncodeDate, DecodeDate};
const FieldCodec kTimeStamp{"time stamp", EncodeTimeStamp, DecodeTimeStamp};
const FieldCodec kDateStamp{"date stamp", EncodeDateStamp, DecodeDateStamp};

}  // namespace cell_codec
