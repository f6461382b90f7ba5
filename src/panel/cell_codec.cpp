// Which field kind a column has: the first that its words name.

#include "panel/cell_codec.h"

#include "model/field_kind.h"
#include "model/tarv_model.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "platform/text.h"

namespace cell_codec {

namespace {

const FieldCodec& PanelValueCodec(const CTblHeading& heading) {
    const std::uint32_t k = heading.kindFlags;
    if (heading.IsBitField()) return kBitNumber;
    if (k & FK_HEX_WORD) return kDeviceNumber;
    if (k & FK_TEXT) return kZeroTerminatedText;
    if (k & FK_SPACE_PADDED) return kSpacePaddedText;
    if (!(k & FK_HEX_DISPLAY)) return kPlainDigits;
    if (k & FK_IP_ADDRESS) return kIpAddress;
    if (k & FK_DECIMAL5) return kDecimal5;
    if (k & FK_BYTE_VALUE) return kByteValue;
    if (k & FK_VARIABLE_LENGTH) return kPhoneDigits;
    return kHexDigits;
}

}  // namespace

const FieldCodec& CodecOf(const CTblHeading& heading, const CTarvModel* model) {
    // Time stamps of 32-bit seconds exist on the newer models only.
    const bool newer = model && model->type >= 7;
    switch (heading.valueType) {
    case FieldType::PanelValue: return PanelValueCodec(heading);
    case FieldType::OptionList: return kOption;
    case FieldType::Time: return newer && heading.subKind == FieldSubKind::EpochTime ? kTimeStamp : kTime;
    case FieldType::Date: return newer && heading.subKind == FieldSubKind::EpochDate ? kDateStamp : kDate;
    case FieldType::ZoneReference:
        return heading.subKind == FieldSubKind::ZoneReference ? kZoneReference : kUnconverted;
    case FieldType::KeptInImage: return kKeptInImage;
    default: return kUnconverted;
    }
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
