// The table of field kinds: which kind each column's words choose, and per
// kind what it accepts and stores, what it refuses, what its refusal says,
// its editor and its codec.

#include <gtest/gtest.h>

#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "panel/cell_codec.h"
#include "platform/text.h"
#include "site_fixture.h"

namespace {

// The name of each codec, as the panel's codecs call themselves.
const char* CodecName(CodecId id) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a codec added without a name. Count marks the end of the list and is no codec, so it
    // falls through to "?".
    switch (id) {
    case CodecId::PlainDigits: return "plain digits";
    case CodecId::HexDigits: return "hex digits";
    case CodecId::PhoneDigits: return "phone digits";
    case CodecId::IpAddress: return "IP address";
    case CodecId::Decimal5: return "five-digit decimal";
    case CodecId::ByteValue: return "byte value";
    case CodecId::DeviceNumber: return "device number";
    case CodecId::BitNumber: return "bit-field number";
    case CodecId::ZeroTerminatedText: return "zero-terminated text";
    case CodecId::SpacePaddedText: return "space-padded text";
    case CodecId::Option: return "option";
    case CodecId::ZoneReference: return "zone reference";
    case CodecId::KeptInImage: return "kept in the image";
    case CodecId::Time: return "time";
    case CodecId::Date: return "date";
    case CodecId::TimeStamp: return "time stamp";
    case CodecId::DateStamp: return "date stamp";
    case CodecId::Unconverted: return "no value";
    case CodecId::Count: break;
    }
    return "?";
}

}  // namespace

// kCodecs holds the codecs in the order of CodecId.
TEST(FieldKindTable, EachCodecIdNamesItsCodec) {
    // Walks the ids as numbers, which needs them to run from 0 without gaps up to Count. A codec
    // placed at the wrong position in the table then shows up as a wrong name at that index.
    for (int i = 0; i < static_cast<int>(CodecId::Count); ++i)
        EXPECT_STREQ(cell_codec::CodecOf(static_cast<CodecId>(i)).name, CodecName(static_cast<CodecId>(i))) << i;
}

// Values that are not a column's are checked by a kind's name: the login
// code (four hex digits; an empty one is refused) and the call-back number (up to sixteen hex
// digits, '+' first, all F for none).
TEST(FieldKindTable, ValuesOfNoColumnAreCheckedByTheirKind) {
    TestContext test;
    const CService& service = test.context().service();
    struct Case {
        FieldKindId kind;
        int digits;
        const char* text;
        const char* stored;
    };
    // With 0 digits the kind's own count applies, four for HexDigits, so "12a" is one short. Hex
    // digits keep the case they were typed in, while a phone number is raised to capitals: "+44a1"
    // becomes "+44A1". The last text has seventeen digits, one over the sixteen asked for.
    const Case cases[] = {
        {FieldKindId::HexDigits, 0, "12aF", "12aF"}, {FieldKindId::HexDigits, 0, "12a", ""},
        {FieldKindId::HexDigits, 0, "12G4", ""},     {FieldKindId::HexDigits, 0, "", ""},
        {FieldKindId::PhoneNumber, 16, "+44a1", "+44A1"}, {FieldKindId::PhoneNumber, 16, "", "FFFFFFFFFFFFFFFF"},
        {FieldKindId::PhoneNumber, 16, "4+4", ""}, {FieldKindId::PhoneNumber, 16, "11111111111111111", ""},
    };
    // The kind is passed by its id here, so no flags or column words take part in the choice.
    for (const Case& c : cases)
        EXPECT_EQ(service.ConvertFieldValue(c.text, c.kind, c.digits), c.stored) << FieldKindById(c.kind).name << " "
                                                                                 << c.text;
}

namespace {

// The default of 64 bits matters to the widths expected below: it makes 8 characters of plain text
// or 16 hex digits. Rows whose kind depends on the size, the sub-kind or the model pass their own
// values.
FieldWords Words(int value_type, std::uint32_t flags, std::uint32_t bit_width = 64, int sub_kind = 0,
                 int model_type = 0) {
    FieldWords words;
    words.valueType = value_type;
    words.flags = flags;
    words.bitWidth = bit_width;
    words.subKind = sub_kind;
    words.modelType = model_type;
    return words;
}

}  // namespace

// Per kind: the words that choose it, what it opens, how it is kept, one
// text it takes (and stores as), one it refuses, and what the refusal says.
TEST(FieldKindTable, EachKindTakesItsTextsAndSaysWhatItTakes) {
    // No site is opened in this test, and the dates and times expected below are month first and
    // on the 12-hour clock.
    TestContext test;
    const CService& service = test.context().service();
    // For digit kinds this flag moves the codec and not the kind: FK_HEX_DIGITS alone is kept as
    // PlainDigits, and with the flag as HexDigits.
    constexpr std::uint32_t hd = FK_HEX_DISPLAY;
    // Added to the hex display flag, it turns the codec from HexDigits into PhoneDigits and lets a
    // shorter text through: "1a2" is refused at fixed length and taken at variable length.
    constexpr std::uint32_t var = FK_VARIABLE_LENGTH;
    struct Case {
        // The same sub-kind can lead to different kinds by model: EpochTime is a TimeStamp for
        // model type 7 but an ordinary Time for 3, both in 32 bits.
        FieldWords words;
        FieldKindId id;
        CellEditor editor;
        EditorInput input;
        CodecId codec;
        // Some kinds fix the width, such as 15 for an IP address, and others take it from the
        // bits: 96 bits of zero-terminated text give 11, and 128 bits of space-padded text give
        // 16.
        int width;
        // Null where the kind has no text that can be typed; such rows test only the refusal.
        const char* taken;
        const char* stored;
        // Null for the two kinds that take free text, PlainText and AsIs. Where there is a limit
        // the text tends to sit just past it, such as 256 for a byte or twelve characters in a
        // width of 11.
        const char* refused;
        // Fixed and variable length may have different messages: dial digits use 47610 when the
        // count must be met and 47609 when it is an upper limit. Hex digits use 47607 for both.
        int hintId;
        // The number that goes into the message, or 0 if it has none. For bit numbers it follows
        // from the bits and not from the text width: 2 bits hold at most 3, which is one digit,
        // and 8 bits make two hex digits.
        int hintCount;
    };
    // Several kinds appear in more than one row because the flags around them change the codec or
    // the hint. A new kind needs at least one row here, or the check after the loop fails.
    const Case cases[] = {
        {Words(2, 0), FieldKindId::PlainText, CellEditor::EditBox, EditorInput::Text, CodecId::PlainDigits, 8,
         " any text ", "any text", nullptr, 47616, 0},
        {Words(2, FK_SORTABLE | FK_PC_ONLY), FieldKindId::AsIs, CellEditor::EditBox, EditorInput::Text,
         CodecId::PlainDigits, 8, "x", "x", nullptr, 47616, 0},
        {Words(2, FK_RUNTIME_MARK), FieldKindId::NoTypedValue, CellEditor::EditBox, EditorInput::Text,
         CodecId::PlainDigits, 8, nullptr, nullptr, "1", 47616, 0},
        {Words(2, hd), FieldKindId::NoTypedValue, CellEditor::EditBox, EditorInput::Text, CodecId::HexDigits, 16,
         nullptr, nullptr, "1", 47616, 0},
        {Words(2, hd | FK_HEX_DIGITS), FieldKindId::HexDigits, CellEditor::EditBox, EditorInput::Hex,
         CodecId::HexDigits, 4, "1a2B", "1a2B", "1a2", 47607, 4},
        {Words(2, hd | FK_HEX_DIGITS | var), FieldKindId::HexDigits, CellEditor::EditBox, EditorInput::Hex,
         CodecId::PhoneDigits, 4, "1a2", "1a2", "1a2b3", 47607, 4},
        {Words(2, FK_HEX_DIGITS), FieldKindId::HexDigits, CellEditor::EditBox, EditorInput::Hex, CodecId::PlainDigits,
         4, "12aB", "12aB", "12g4", 47607, 4},
        {Words(2, hd | FK_HEX_DIGITS6), FieldKindId::HexDigits6, CellEditor::EditBox, EditorInput::Hex,
         CodecId::HexDigits, 6, "00150A", "00150A", "0015", 47607, 6},
        {Words(2, hd | FK_HEX_DIGITS8), FieldKindId::HexDigits8, CellEditor::EditBox, EditorInput::Hex,
         CodecId::HexDigits, 8, "0015000A", "0015000A", "0015", 47607, 8},
        {Words(2, hd | FK_DIAL_DIGITS), FieldKindId::DialDigits, CellEditor::EditBox, EditorInput::Number,
         CodecId::HexDigits, 4, "1234", "1234", "12", 47610, 4},
        {Words(2, hd | FK_DIAL_DIGITS | var), FieldKindId::DialDigits, CellEditor::EditBox, EditorInput::Number,
         CodecId::PhoneDigits, 4, "12", "12", "12a", 47609, 4},
        {Words(2, hd | FK_DIAL_DIGITS | FK_DIAL_SYMBOLS | var), FieldKindId::DialSymbols, CellEditor::EditBox,
         EditorInput::DialNumber, CodecId::PhoneDigits, 4, "1*", "1*FF", "1+", 47608, 4},
        {Words(2, hd | FK_DIGIT | var), FieldKindId::Digits, CellEditor::EditBox, EditorInput::Number,
         CodecId::PhoneDigits, 1, "", "F", "12", 47610, 1},
        {Words(2, hd | var), FieldKindId::PhoneNumber, CellEditor::EditBox, EditorInput::PhoneNumber,
         CodecId::PhoneDigits, 16, "+44a", "+44A", "4+4", 47614, 16},
        {Words(2, hd | FK_IP_ADDRESS), FieldKindId::IpAddress, CellEditor::EditBox, EditorInput::IpAddress,
         CodecId::IpAddress, 15, "10.0.0.1", "010.000.000.001", "10.0.0.256", 47611, 0},
        {Words(2, hd | FK_DECIMAL5), FieldKindId::Decimal5, CellEditor::EditBox, EditorInput::Number, CodecId::Decimal5,
         5, "5001", "5001", "50a1", 47609, 5},
        {Words(2, hd | FK_BYTE_VALUE), FieldKindId::ByteValue, CellEditor::EditBox, EditorInput::Number,
         CodecId::ByteValue, 3, "7", "007", "256", 47613, 0},
        {Words(2, FK_HEX_WORD | FK_TEXT), FieldKindId::DeviceNumber, CellEditor::EditBox, EditorInput::Hex,
         CodecId::DeviceNumber, 10, "FFFF", "FFFF", "70000", 47615, 0},
        {Words(2, FK_TEXT, 96), FieldKindId::ZeroTerminatedText, CellEditor::EditBox, EditorInput::Text,
         CodecId::ZeroTerminatedText, 11, "Hall", "Hall", "twelve chars", 47612, 11},
        {Words(2, FK_SPACE_PADDED, 128), FieldKindId::SpacePaddedText, CellEditor::EditBox, EditorInput::Text,
         CodecId::SpacePaddedText, 16, "Hall_1", "Hall*1          ", "17 characters long", 47612, 16},
        {Words(2, 0x04 | FK_DIGIT, 2), FieldKindId::BitNumber, CellEditor::EditBox, EditorInput::Number,
         CodecId::BitNumber, 0, "3", "3", "x", 47609, 1},
        {Words(2, 0x10 | hd, 8), FieldKindId::HexBitNumber, CellEditor::EditBox, EditorInput::Hex, CodecId::BitNumber,
         2, "Ab", "Ab", "g", 47607, 2},
        {Words(3, FK_YES_NO, 8), FieldKindId::Option, CellEditor::List, EditorInput::Text, CodecId::Option, 1, nullptr,
         nullptr, "On", 47616, 0},
        {Words(4, 0, 16), FieldKindId::Time, CellEditor::TimeOrDateBox, EditorInput::Time, CodecId::Time, 2, "7:30 PM",
         "07:30 PM", "25:00", 47605, 0},
        {Words(4, 0, 32, FieldSubKind::EpochTime, 7), FieldKindId::TimeStamp, CellEditor::TimeOrDateBox,
         EditorInput::Time, CodecId::TimeStamp, 4, "19:30", "07:30 PM", "7", 47605, 0},
        {Words(4, 0, 32, FieldSubKind::EpochTime, 3), FieldKindId::Time, CellEditor::TimeOrDateBox, EditorInput::Time,
         CodecId::Time, 4, "19:30", "07:30 PM", "7", 47605, 0},
        {Words(5, 0, 24), FieldKindId::Date, CellEditor::TimeOrDateBox, EditorInput::Date, CodecId::Date, 3, "3-4-10",
         "03-04-2010", "2-30-2024", 47606, 0},
        {Words(5, 0, 32, FieldSubKind::EpochDate, 7), FieldKindId::DateStamp, CellEditor::TimeOrDateBox,
         EditorInput::Date, CodecId::DateStamp, 4, "3/4/10", "04-03-2010", "1-2", 47606, 0},
        {Words(100, 0, 8, FieldSubKind::ZoneReference), FieldKindId::ZoneReference, CellEditor::ZoneChoice,
         EditorInput::Text, CodecId::ZoneReference, 1, nullptr, nullptr, "Z01", 47616, 0},
        {Words(100, 0, 8, 3), FieldKindId::SchedulerCell, CellEditor::Scheduler, EditorInput::Text,
         CodecId::Unconverted, 1, nullptr, nullptr, "1", 47616, 0},
        {Words(100, 0, 8, 2), FieldKindId::DeviceAction, CellEditor::DeviceAction, EditorInput::Text,
         CodecId::Unconverted, 1, nullptr, nullptr, "1", 47616, 0},
        {Words(1, 0, 0), FieldKindId::DeviceCheck, CellEditor::DeviceCheck, EditorInput::Text, CodecId::Unconverted, 0,
         nullptr, nullptr, "1", 47616, 0},
        {Words(7, 0, 0), FieldKindId::DeviceCheck, CellEditor::DeviceCheck, EditorInput::Text, CodecId::Unconverted, 0,
         nullptr, nullptr, "1", 47616, 0},
        {Words(101, 0, 8), FieldKindId::KeptInImage, CellEditor::None, EditorInput::Text, CodecId::KeptInImage, 1,
         nullptr, nullptr, "1", 47616, 0},
        {Words(6, 0, 8), FieldKindId::Unconverted, CellEditor::None, EditorInput::Text, CodecId::Unconverted, 1,
         nullptr, nullptr, "1", 47616, 0},
    };
    // One mark per kind, indexed by its id, so Count has to stay behind the last real kind.
    std::vector<bool> seen(static_cast<std::size_t>(FieldKindId::Count), false);
    for (const Case& c : cases) {
        // The kind comes from the shared table, while codec and text width belong to the column,
        // since one kind can have several of each.
        const ColumnKind column = ColumnKindOf(c.words);
        const FieldKind& kind = *column.kind;
        // Names the kind in each failure of this round; the checks would otherwise look alike from
        // row to row.
        SCOPED_TRACE(kind.name);
        seen[static_cast<std::size_t>(kind.id)] = true;
        EXPECT_EQ(kind.id, c.id);
        // Compares addresses, so the column must point at the table's own entry and not at a copy
        // that happens to be equal.
        EXPECT_EQ(&FieldKindById(c.id), &kind);
        EXPECT_EQ(kind.editor, c.editor);
        EXPECT_EQ(kind.input, c.input);
        EXPECT_EQ(column.codec, c.codec);
        EXPECT_EQ(column.textWidth, c.width);
        // The grid converts a text of its own width.
        const int digits = TypedDigits(column);
        // The null tests must stay: a null pointer is no valid C string to convert or to compare
        // with.
        if (c.taken) {
            EXPECT_EQ(service.ConvertFieldValue(c.taken, column, digits), c.stored) << c.taken;
        }
        if (c.refused) {
            EXPECT_EQ(service.ConvertFieldValue(c.refused, column, digits), "") << c.refused;
        }
        // The hint gets the same digits as the conversion, so the count it tells the operator is
        // the one that was enforced.
        const Hint hint = HintOf(column, digits);
        EXPECT_EQ(hint.text.textId, c.hintId);
        EXPECT_EQ(hint.count, c.hintCount);
    }
    // Fails for a kind that no row reached, including one newly added to the enumeration.
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << "no case of " << FieldKindById(FieldKindId(i)).name;
}

// What the panel keeps as other letters, and where.
TEST(FieldKindTable, VariableLengthValuesKeepTheOperatorsSymbolsAsThePanelsLetters) {
    // In a phone number only a '+' in front becomes B; one further in stays as it is. An empty
    // text stays empty.
    const ColumnKind phone = ColumnKindOf(Words(2, FK_HEX_DISPLAY | FK_VARIABLE_LENGTH));
    // Dial marks are replaced wherever they stand, '*' by B and '#' by C. B therefore means '+' or
    // '*' depending on the column's kind, and cannot be read back without knowing it.
    const ColumnKind dial =
        ColumnKindOf(Words(2, FK_HEX_DISPLAY | FK_DIAL_DIGITS | FK_DIAL_SYMBOLS | FK_VARIABLE_LENGTH));
    // Without the variable-length flag the same dial marks stay as typed.
    const ColumnKind fixed_dial = ColumnKindOf(Words(2, FK_HEX_DISPLAY | FK_DIAL_DIGITS | FK_DIAL_SYMBOLS));
    EXPECT_EQ(InPanelLetters(phone, "+4412"), "B4412");
    EXPECT_EQ(InPanelLetters(phone, "44+12"), "44+12");
    EXPECT_EQ(InPanelLetters(dial, "1*2#"), "1B2C");
    EXPECT_EQ(InPanelLetters(fixed_dial, "1*2#"), "1*2#");
    EXPECT_EQ(InPanelLetters(phone, ""), "");
}
