#pragma once
// The field kinds of the cell codec, one object each, and the helpers
// their two directions share. Internal to the codec's files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panel/cell_codec.h"

namespace cell_codec {

// Panel values (cell_codec_values.cpp).
extern const FieldCodec kZeroTerminatedText;
extern const FieldCodec kSpacePaddedText;
extern const FieldCodec kIpAddress;
extern const FieldCodec kDecimal5;
extern const FieldCodec kByteValue;
extern const FieldCodec kPhoneDigits;
extern const FieldCodec kHexDigits;
extern const FieldCodec kDeviceNumber;
extern const FieldCodec kPlainDigits;
extern const FieldCodec kBitNumber;
// Choices (cell_codec_choices.cpp).
extern const FieldCodec kOption;
extern const FieldCodec kZoneReference;
extern const FieldCodec kKeptInImage;
extern const FieldCodec kUnconverted;
// Times and dates (cell_codec_times.cpp).
extern const FieldCodec kTime;
extern const FieldCodec kDate;
extern const FieldCodec kTimeStamp;
extern const FieldCodec kDateStamp;

// Day, month and year of a date text, at the places the panel's date format
// gives them (0: month first, 1: day first; other formats have none).
struct DateParts {
    long day = 0, month = 0, year = 0;
};
std::optional<DateParts> DatePartsOf(const Cell& cell, const std::string& text);

// The column's width in whole bytes.
std::uint32_t ByteWidth(const Cell& cell);
// The decimal number at a position of a text (0 past its end).
long NumberAt(const std::string& text, std::size_t at, std::size_t count);
inline Decoded TextOf(std::string text) { return {Decoded::Result::Text, std::move(text)}; }
inline Decoded NoValue() { return {Decoded::Result::NoValue, {}}; }
inline Decoded Unchanged() { return {Decoded::Result::Unchanged, {}}; }
inline Encoded BytesOf(std::vector<std::uint8_t> bytes) { return {Encoded::Result::Bytes, std::move(bytes)}; }

}  // namespace cell_codec
