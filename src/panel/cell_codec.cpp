// The codec of a column: the one its field kind names.

#include "panel/cell_codec.h"

#include <iterator>

#include "model/field_kind_table.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "platform/text.h"

namespace cell_codec {

namespace {

// One codec per CodecId, in its order.
const FieldCodec* const kCodecs[] = {
    &kPlainDigits, &kHexDigits,         &kPhoneDigits,    &kIpAddress,     &kDecimal5,     &kByteValue,
    &kDeviceNumber, &kBitNumber,        &kZeroTerminatedText, &kSpacePaddedText, &kOption, &kZoneReference,
    &kKeptInImage, &kTime,              &kDate,           &kTimeStamp,     &kDateStamp,    &kUnconverted,
};
static_assert(std::size(kCodecs) == static_cast<std::size_t>(CodecId::Count), "one codec per CodecId");

}  // namespace

const FieldCodec& CodecOf(CodecId id) { return *kCodecs[static_cast<std::size_t>(id)]; }

const FieldCodec& CodecOf(const CTblHeading& heading, const CTarvModel* model) {
    return CodecOf(ColumnKindOf(heading, model).codec);
}

bool HoldsValue(const FieldCodec& codec, const Cell& cell, const std::string& text,
                const std::vector<std::uint8_t>& bytes) {
    const Encoded encoded = codec.encode(cell, text);
    if (encoded.result != Encoded::Result::Bytes) return false;
    std::vector<std::uint8_t> value = encoded.bytes;
    // Whole-byte cells are written cut or filled with zeros to their width;
    // a bit field's value is its first byte.
    value.resize(bytes.size(), 0);
    return value == bytes;
}

int LowestBit(std::uint8_t mask) {
    int bit = 0;
    while (bit < 8 && !(mask & (1u << bit))) ++bit;
    return bit;
}

int LargestBitValue(std::uint8_t mask) { return mask == 0 ? 0 : mask >> LowestBit(mask); }

std::uint32_t ByteWidth(const Cell& cell) { return cell.heading.bitWidth / 8; }

long NumberAt(const std::string& text, std::size_t at, std::size_t count) {
    return at < text.size() ? platform::parseLeadingInt(text.substr(at, count)) : 0;
}

}  // namespace cell_codec
