#pragma once
// What a column is. Each column has one field kind, chosen from its words
// by FieldKindOf, and the table of kinds (field_kind_table.cpp) says for
// each kind what a typed text becomes or why it is refused, which editor a
// click opens and what it takes, what a refusal says the column takes, the
// values its bytes hold, and which codec keeps it in the panel's memory
// image (the codecs are the panel's: panel/cell_codec.h). Only the table
// reads the flags that choose a kind; everything else reads the kind.

#include <cstdint>
#include <string>

class CService;
class CTarvModel;
class CTblHeading;

// One row each, in the table's order.
enum class FieldKindId : std::uint8_t {
    PlainText,           // a panel value without kind flags: stored as typed
    AsIs,                // only sortable or kept on the PC: blanks cut
    NoTypedValue,        // a panel value whose flags choose no kind: typed texts refused
    HexDigits,           // 4 hex digits
    HexDigits6,          // 6 hex digits
    HexDigits8,          // 8 hex digits
    DialDigits,          // 4 decimal digits
    DialSymbols,         // 4 decimal digits, '*' or '#'
    Digits,              // one decimal digit
    PhoneNumber,         // up to 16 hex digits, '+' first
    IpAddress,           // an IPv4 address
    Decimal5,            // a decimal number of up to 5 digits
    ByteValue,           // a number 0 to 255 of three digits
    DeviceNumber,        // a device's number ("number - code" in the device tables)
    ZeroTerminatedText,  // characters ended by a zero byte
    SpacePaddedText,     // 16 characters padded with blanks
    BitNumber,           // a decimal number in the bits of a bit field
    HexBitNumber,        // the same in hex digits
    Option,              // an option of a list
    Time,                // hour and minute
    Date,                // day, month and year
    TimeStamp,           // the time of a 32-bit stamp (newer models)
    DateStamp,           // the date of a 32-bit stamp (newer models)
    ZoneReference,       // a zone, chosen from the zone names
    SchedulerCell,       // a scheduler slot, set in the scheduler's own editor
    DeviceAction,        // a zone reference of a device or status table: the device's action
    DeviceCheck,         // a device cell of the check-box kind (a row number among them)
    KeptInImage,         // a byte the image keeps as it stands
    Unconverted,         // a value without bytes of its own
    Count
};

// How a value is kept in the panel's memory image: one codec each, in the
// order of panel/cell_codec.cpp's kCodecs.
enum class CodecId : std::uint8_t {
    PlainDigits,  // digits one a byte
    HexDigits,    // digits two a byte, zeros in front
    PhoneDigits,  // digits two a byte, ended by an F digit
    IpAddress,
    Decimal5,
    ByteValue,
    DeviceNumber,
    BitNumber,
    ZeroTerminatedText,
    SpacePaddedText,
    Option,
    ZoneReference,
    KeptInImage,
    Time,
    Date,
    TimeStamp,
    DateStamp,
    Unconverted,
    Count
};

// What a click on a cell opens.
enum class CellEditor : std::uint8_t {
    None,
    EditBox,        // a panel value's text
    TimeOrDateBox,  // a time or a date in the panel's format
    List,           // the column's options
    ZoneChoice,     // the zone names
    Scheduler,      // the scheduler's own editor
    DeviceAction,   // the action on the row's device (device and status tables)
    DeviceCheck,    // the same with the check box (on models that have device cells)
};

// What the edit box takes, for the window's input checks; the stored form
// is always checked again on commit.
enum class EditorInput : std::uint8_t { Text, Number, DialNumber, Hex, PhoneNumber, IpAddress, Time, Date };

// When the commit of an edit box converts the typed text.
enum class CommitRule : std::uint8_t {
    UnlessEmpty,  // an empty text is stored as it is
    Always,       // an empty text too
    AsTyped,      // never: the text is stored as typed
};

// Characters of a variable-length value that the panel keeps as other
// letters: a leading '+' as 'B', or '*' and '#' as 'B' and 'C'.
enum class PanelLetters : std::uint8_t { None, PlusAsB, DialMarksAsBC };

// The values a kind's bytes hold and read back as written, where that is
// less than its text can say. A text outside is refused before anything is
// stored, never written as another value (cell_codec::Check).
struct ValueRange {
    enum class Of : std::uint8_t {
        Anything,
        Number,     // a decimal number from lowest to highest; an empty text is none
        Date,       // a date from lowest to highest, in days since 1970-01-01; an empty text is none
        PanelText,  // characters the panel keeps as such, none of them its end of text
    };
    Of of = Of::Anything;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
};

// A text of the catalogue with its English default; a "%s" in it stands
// for a count.
struct HintText {
    int textId = 0;
    const char* english = "";
};

// What the "%s" of a kind's hint stands for.
enum class HintCount : std::uint8_t {
    None,
    Digits,            // the column's digit count
    HexBitDigits,      // the hex digits of its bits
    DecimalBitDigits,  // the decimal digits of the largest number its bits hold
};

// The stored form of a typed text (already trimmed) with a digit count, or
// empty text when the column cannot take it.
using ConvertTyped = std::string (*)(const CService& service, std::string text, int digits, bool variable);

// One row of the table.
struct FieldKind {
    FieldKindId id = FieldKindId::Unconverted;
    const char* name = "";
    CellEditor editor = CellEditor::None;
    EditorInput input = EditorInput::Text;
    // Its digit count; -1: none, and its text is as wide as its bytes (two
    // characters a byte with the hex display).
    int digits = -1;
    int fixedWidth = 0;      // a text width of its own (0: none)
    bool zeroEnded = false;  // characters and a zero byte: one character less than its bytes
    ConvertTyped convert = nullptr;
    CommitRule commit = CommitRule::UnlessEmpty;
    PanelLetters letters = PanelLetters::None;
    HintText hint{47616, "another value"};  // what a refusal says the column takes
    HintText hintUpTo{};                    // the same for a variable-length column (no text: as hint)
    HintCount hintCount = HintCount::None;
    ValueRange range{};
    // The codec, the one of a variable-length column (Count: the same), and
    // whether the kind keeps its digits one a byte without the hex display.
    CodecId codec = CodecId::Unconverted;
    CodecId variableCodec = CodecId::Count;
    bool digitsOneAByteWithoutHexDisplay = false;
};

// The words of a column that choose its kind.
struct FieldWords {
    std::int32_t valueType = 0;  // FieldType
    std::int32_t subKind = 0;    // FieldSubKind
    std::uint32_t flags = 0;     // the FieldKind flag word
    std::uint32_t bitWidth = 0;
    int modelType = -1;  // the open model's type (time stamps from 7 on); -1 without one

    static FieldWords Of(const CTblHeading& column, const CTarvModel* model);
    static FieldWords PanelValue(std::uint32_t flags);
};

// The kind of a column, chosen once from its words (model: the open
// site's; time stamps exist on the newer models only).
const FieldKind& FieldKindOf(const FieldWords& words);
const FieldKind& FieldKindOf(const CTblHeading& column, const CTarvModel* model);
const FieldKind& FieldKindById(FieldKindId id);

// A column's kind and what the column's own words add to it.
struct ColumnKind {
    const FieldKind* kind = nullptr;
    CodecId codec = CodecId::Unconverted;  // how its value is kept
    int digits = -1;                       // its digit count; -1: none
    int textWidth = 0;                     // the characters its text may have (0: no limit)
    bool variable = false;                 // it may be shorter than its digits
    bool hexDisplay = false;               // two characters a byte
    std::uint32_t bitWidth = 0;
    // The values its bytes hold: the kind's range, where the column keeps
    // the kind's own bytes (digits one a byte hold any number).
    ValueRange range{};
};
ColumnKind ColumnKindOf(const FieldWords& words);
ColumnKind ColumnKindOf(const CTblHeading& column, const CTarvModel* model);
// A kind as a column of no other words has it, for values that are not a
// column's (a download code, a call-back number).
ColumnKind ColumnKindOf(FieldKindId id);

// The digit count the grid converts a typed text of the column with: a
// zero-ended text's characters; 0 for the others (their own digits).
int TypedDigits(const ColumnKind& column);

// What a refusal says the column takes: the text, and the number its "%s"
// stands for (digits 0 or less: the column's own).
struct Hint {
    HintText text;
    HintCount countOf = HintCount::None;
    int count = 0;
};
Hint HintOf(const ColumnKind& column, int digits);

// A typed text in the panel's letters (a variable-length value's '+', '*'
// and '#'); the table keeps the operator's form.
std::string InPanelLetters(const ColumnKind& column, std::string text);
