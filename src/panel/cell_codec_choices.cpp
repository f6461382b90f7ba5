// The field kinds of choices: an option of a list, a zone, a byte the image
// keeps, and the columns whose value has no bytes of its own.

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "model/tbl_heading.h"
#include "panel/cell_codec_kinds.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace cell_codec {

namespace {

// ---- an option of a list: its value for the panel (a byte below model
// type 7, a 16-bit word from it on, as far as the cell has bytes for it),
// or its position when the list has no values.

Encoded EncodeOption(const Cell& cell, const std::string& text) {
    if (!cell.model) return {Encoded::Result::NoPanelValue, {}};
    const int value = cell.table.GetOptionValue(cell.column, text);
    if (value >= 0) {
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(value & 0xFF)};
        if (cell.model->type >= 7) bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        return BytesOf(std::move(bytes));
    }
    const int option = cell.table.FindOption(cell.column, text);
    if (option < 0 || cell.table.HasOptionValues(cell.column)) {
        // A guessed byte would reach the panel as a wrong setting.
        platform::debugOutput(platform::format("No panel value for '%s' in column '%s'; nothing written\n",
                                               text.c_str(), cell.heading.name.c_str()));
        return {Encoded::Result::NoPanelValue, {}};
    }
    // A list without values is kept by position.
    return BytesOf({static_cast<std::uint8_t>(option)});
}

Decoded DecodeOption(const Cell& cell, const std::vector<std::uint8_t>& given) {
    if (!cell.model) return NoValue();
    std::vector<std::uint8_t> bytes = given;
    if (cell.heading.kindFlags & FK_YES_NO) {
        // Yes when any byte of the cell holds something.
        bool any = false;
        for (std::uint32_t i = 0; i < std::max<std::uint32_t>(ByteWidth(cell), 1); ++i)
            any = any || cell.panel.ImageByte(cell.address + i) != 0;
        bytes.assign(1, any ? 1 : 0);
    }
    const bool values = cell.table.HasOptionValues(cell.column);
    if (cell.model->type >= 7) {
        if (bytes.empty()) return NoValue();
        if (!values) return TextOf(cell.table.GetOptionText(cell.column, bytes[0]));
        // The word is written whole, so it is read whole, with or without
        // the word flag.
        int value = bytes[0];
        if (bytes.size() > 1) value += bytes[1] * 256;
        return TextOf(cell.table.GetOptionTextByValue(cell.column, value));
    }
    if (values) return TextOf(bytes.empty() ? std::string() : cell.table.GetOptionTextByValue(cell.column, bytes[0]));
    if (bytes.empty()) return NoValue();
    return TextOf(cell.table.GetOptionText(cell.column, bytes[0]));
}

// ---- a zone: its number in one byte, shown as "Z<nn>: <zone name>".

Encoded EncodeZoneReference(const Cell&, const std::string& text) {
    return BytesOf({static_cast<std::uint8_t>(NumberAt(text + std::string(11, ' '), 1, 2))});
}

Decoded DecodeZoneReference(const Cell& cell, const std::vector<std::uint8_t>& bytes) {
    long zone = 0;
    // The schedules keep the zone in the image; elsewhere the cell's own
    // text names it, and only the zone's name is brought up to date.
    if (cell.table.GetId() == TableId::Schedule9 || cell.table.GetId() == TableId::Schedule11)
        zone = bytes.empty() ? 0 : bytes[0];
    else
        zone = NumberAt(cell.table.GetValue(cell.record, cell.column) + std::string(9, ' '), 1, 2);
    if (zone == 0) return TextOf(theMultiLang().GetText(35031, "None"));
    const CTableDef* names = FindTableById(TableId::ZoneNames);
    const std::string name = names ? names->GetValue(static_cast<int>(zone - 1), 2) : std::string();
    return TextOf(platform::format("Z%02ld: %s", zone, name.c_str()));
}

// ---- a byte the image keeps as it stands (the schedule slots, written
// into the image by their own editor).

Encoded EncodeKeptInImage(const Cell& cell, const std::string&) {
    return BytesOf({cell.panel.ImageByte(cell.address)});
}

// ---- a value without bytes of its own: zeros go to its memory, and its
// text is never read from there.

Encoded EncodeUnconverted(const Cell&, const std::string&) { return BytesOf({}); }

Decoded DecodeUnchanged(const Cell&, const std::vector<std::uint8_t>&) { return Unchanged(); }

}  // namespace

const FieldCodec kOption{"option", EncodeOption, DecodeOption};
const FieldCodec kZoneReference{"zone reference", EncodeZoneReference, DecodeZoneReference};
const FieldCodec kKeptInImage{"kept in the image", EncodeKeptInImage, DecodeUnchanged};
const FieldCodec kUnconverted{"no value", EncodeUnconverted, DecodeUnchanged};

}  // namespace cell_codec
