#pragma once
// How a cell's text and its bytes in the panel memory image map onto each
// other. Every column has one field kind, chosen once from its words; the
// kind says how its text becomes bytes and how the bytes become a text
// again, side by side, so that writing a cell and reading it back use one
// description and cannot disagree. What all kinds share (the cell's width,
// a bit field's mask and neighbours, the image, sending) stays with the
// callers, CPanel::SetCellValue and CPanel::SetCellFromImage.

#include <cstdint>
#include <string>
#include <vector>

#include "model/field_kind_table.h"

class CPanel;
class CTableDef;
class CTblHeading;
class CTarvModel;

namespace cell_codec {

// The cell being converted and what its conversion may read.
struct Cell {
    const CPanel& panel;
    const CTableDef& table;
    int record = 0;
    int column = 0;
    const CTblHeading& heading;
    const CTarvModel* model = nullptr;  // the open site's model; null without one
    std::uint32_t address = 0;          // 0: the cell has no panel memory
    std::uint8_t mask = 0;              // a bit field's bits in its byte
};

// A text turned into bytes.
struct Encoded {
    enum class Result {
        Bytes,         // the bytes go into the image
        NoPanelValue,  // nothing may be written (no model, or an option the panel has no value for)
        TooWide,       // a bit-field value its bits cannot hold: refused
    };
    Result result = Result::Bytes;
    // Whole-byte cells: the bytes from the cell address on (the caller cuts
    // or fills them with zeros to the cell's width). Bit fields: the value,
    // not yet moved into its bits, in the first byte (none: 0).
    std::vector<std::uint8_t> bytes;
};

// Bytes turned into a text.
struct Decoded {
    enum class Result {
        Text,       // the text becomes the cell's
        Unchanged,  // the cell keeps its text; it still counts as read
        NoValue,    // the bytes hold no value: the cell keeps its text, and the read fails
    };
    Result result = Result::Text;
    std::string text;
};

// The values a kind's bytes hold: the table of field kinds names them
// beside the kind (model/field_kind_table.h).
using ::ValueRange;

// Why a text cannot go into a cell.
struct Refusal {
    enum class Reason {
        None,
        OutOfRange,  // outside the kind's range
        Character,   // a character the cell cannot keep
        TooWide,     // a bit-field value its bits cannot hold
    };
    Reason reason = Reason::None;
    // What the cell takes, in words; for a bit field the largest value.
    std::string takes;
    explicit operator bool() const { return reason != Reason::None; }
};

// One field kind. decode gets a whole-byte cell's bytes from its address, or
// a bit field's value already taken out of its bits as one byte.
struct FieldCodec {
    const char* name;
    Encoded (*encode)(const Cell& cell, const std::string& text);
    Decoded (*decode)(const Cell& cell, const std::vector<std::uint8_t>& bytes);
};

// The codec of a column's field kind, on the open model (time stamps exist
// on newer models only), and a codec by its id in the table of kinds.
const FieldCodec& CodecOf(const CTblHeading& heading, const CTarvModel* model);
const FieldCodec& CodecOf(CodecId id);

// Whether a text stands for the value the bytes hold (whole-byte cells: the
// bytes of the cell's width; bit fields: the value out of its bits), so
// that showing the bytes' own text instead changes no value.
bool HoldsValue(const FieldCodec& codec, const Cell& cell, const std::string& text,
                const std::vector<std::uint8_t>& bytes);

// Whether the cell can hold a text as the table would store it: its kind's
// range, then a bit field's bits. Nothing is written.
Refusal Check(const Cell& cell, const std::string& text);

// The number a bit field's mask holds at most, and the shift to its lowest
// bit (8 for a mask of 0).
int LowestBit(std::uint8_t mask);
int LargestBitValue(std::uint8_t mask);

}  // namespace cell_codec
