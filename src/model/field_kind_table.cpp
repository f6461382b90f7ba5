// The table of field kinds, the one function that chooses a column's kind
// from its words, and the stored forms of typed texts.

#include "model/field_kind_table.h"

#include <array>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_model.h"
#include "model/tbl_heading.h"
#include "platform/calendar.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Value types and sub kinds the choice names that have no name of their own.
constexpr int kDeviceCellType = 7;
constexpr int kSchedulerSlot = 3;

// ---- Stored forms of typed texts

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsHexChar(char c) { return IsDigitChar(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDialChar(char c) { return IsDigitChar(c) || c == '*' || c == '#'; }

// An empty text passes, since the loop finds nothing to reject; the conversions below that give an
// empty text a meaning of its own test for it separately.
bool AllChars(const std::string& text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

// Lengths count characters; in a legacy code page each is one byte.
long Length(const std::string& text) { return static_cast<long>(platform::utf8Length(text)); }

// Exactly the digits, or up to them when the column's length may vary.
bool LengthFits(const std::string& text, int digits, bool variable) {
    // A digit count of -1 fits no text, not even an empty one, because a length is never negative.
    return variable ? Length(text) <= digits : Length(text) == digits;
}

// The empty value of a digit string: all F.
std::string AllF(int digits) { return digits > 0 ? std::string(static_cast<std::size_t>(digits), 'F') : std::string(); }

// For kinds whose value is not typed as text: whatever comes in, the answer is the empty text that
// stands for a refusal.
std::string Refused(const CService&, std::string, int, bool) { return {}; }

std::string AsTyped(const CService&, std::string text, int, bool) { return text; }

// The length is checked before the empty case, so an empty text gets as far as AllF only where the
// length may vary: with 4 digits it becomes "FFFF" there, while a fixed column refuses it because
// 0 is not 4. Letters keep the case they were typed in.
std::string HexDigitsForm(const CService&, std::string text, int digits, bool variable) {
    if (!LengthFits(text, digits, variable)) return {};
    if (text.empty()) return AllF(digits);
    return AllChars(text, IsHexChar) ? text : std::string();
}

// Same steps as HexDigitsForm. The F filling for an empty text is returned before the digit test,
// which would refuse it.
std::string DecimalDigitsForm(const CService&, std::string text, int digits, bool variable) {
    if (!LengthFits(text, digits, variable)) return {};
    if (text.empty()) return AllF(digits);
    return AllChars(text, IsDigitChar) ? text : std::string();
}

// A shorter dial number is filled with F up to its digits.
std::string DialSymbolsForm(const CService&, std::string text, int digits, bool variable) {
    // An empty text passes both tests when the length may vary and is then filled to all F by the
    // next step, so it needs no case of its own.
    if (!LengthFits(text, digits, variable) || !AllChars(text, IsDialChar)) return {};
    // With 4 digits "12*" becomes "12*F". The marks stay as typed here; InPanelLetters is what
    // turns them into letters.
    if (variable && Length(text) < digits) text.append(static_cast<std::size_t>(digits - Length(text)), 'F');
    return text;
}

// Takes shorter numbers whatever the variable flag says, as only the upper limit is tested. Upper
// case comes first so that the stored letters are uniform: "+49a" becomes "+49A".
std::string PhoneNumberForm(const CService&, std::string text, int digits, bool) {
    text = platform::asciiUpper(text);
    if (Length(text) > digits) return {};
    if (text.empty()) return AllF(digits);
    // The plus sign counts only at the first position, so "+49" is taken and "4+9" refused.
    // InPanelLetters relies on this when it replaces just the first character.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(IsHexChar(text[i]) || (i == 0 && text[i] == '+'))) return {};
    return text;
}

// Dotted, or the twelve digits an address is kept as.
std::string IpAddressForm(const CService&, std::string text, int digits, bool) {
    if (Length(text) > digits) return {};
    // Normalizing works on a copy, so that the text as typed is still there for the second attempt
    // when the dotted reading fails.
    std::string dotted = text;
    if (CService::NormalizeIpAddress(dotted)) return dotted;
    // The second attempt turns the digits back into dotted form merely to test them; what is
    // returned is the digits as typed, not the dotted text.
    std::string back = CService::ConvertIpText(text, false);
    return CService::NormalizeIpAddress(back) ? text : std::string();
}

// Checks only the count and the characters, so "99999" passes here; the largest number the bytes
// hold is a matter of the row's range. An empty text comes back empty.
std::string Decimal5Form(const CService&, std::string text, int digits, bool) {
    if (Length(text) > digits) return {};
    return AllChars(text, IsDigitChar) ? text : std::string();
}

// Three digits: zeros in front of a shorter number, a longer one cut.
std::string ByteValueForm(const CService&, std::string text, int, bool) {
    // Filling comes before the cut and the range test, so "7" becomes "007" and an empty text
    // becomes "000" instead of being refused.
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    // The test below sees only the first three characters: "1234" is stored as "123", while "2567"
    // is refused because 256 is over 255.
    text = text.substr(0, 3);
    if (!AllChars(text, IsDigitChar) || platform::parseLeadingInt(text) > 255) return {};
    return text;
}

std::string HexWordForm(const CService&, std::string text, int, bool) {
    if (!AllChars(text, IsHexChar) || platform::parseLeadingInt(text) > 65535) return {};
    return text;
}

// Digits here is the number of characters without the ending zero byte, which TypedDigits works
// out from the column's bit width; nothing is filled up or converted at this point.
std::string ZeroEndedForm(const CService&, std::string text, int digits, bool) {
    return Length(text) <= digits ? text : std::string();
}

// Filled with blanks up to its characters, in the panel's character set.
std::string SpacePaddedForm(const CService& service, std::string text, int digits, bool) {
    if (Length(text) > digits) return {};
    // The blanks are added before the change of character set because Length counts UTF-8
    // characters, and the text that ToPanelText returns is no longer counted that way.
    if (Length(text) < digits) text.append(static_cast<std::size_t>(digits - Length(text)), ' ');
    return service.ToPanelText(text);
}

// A number for a bit field's bits; whether they hold it is the cell's check.
std::string DecimalNumberForm(const CService&, std::string text, int, bool) {
    return !text.empty() && AllChars(text, IsDigitChar) ? text : std::string();
}

std::string HexNumberForm(const CService&, std::string text, int, bool) {
    return !text.empty() && AllChars(text, IsHexChar) ? text : std::string();
}

// ---- Times and dates, in the panel's formats

// The panel's time (0) or date (1) format of the open site.
int PanelFormat(int which) {
    AppContext* context = AppContext::currentOrNull();
    // Without an application context both formats are 0, so a date is written month first and
    // TimeForm passes false for the 24-hour clock.
    return context ? context->sitePanel().GetTimeDateFormat(which) : 0;
}

// The decimal numbers of a text whose other characters were blanked.
std::vector<long> ReadNumbers(const std::string& blanked) {
    // Each unbroken run of digits gives one number, in the order of the text: "12 05 2024" gives
    // 12, 5 and 2024. A sign is never part of a run, so no number comes out negative through a
    // typed minus.
    std::vector<long> numbers;
    std::size_t i = 0;
    while (i < blanked.size()) {
        if (!IsDigitChar(blanked[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < blanked.size() && IsDigitChar(blanked[i])) ++i;
        numbers.push_back(platform::parseLeadingInt(blanked.substr(start, i - start)));
    }
    return numbers;
}

// Replaces byte for byte, so the text keeps its length and every separator leaves a blank between
// two numbers.
std::string BlankNonDigits(std::string text) {
    for (char& c : text)
        if (!IsDigitChar(c)) c = ' ';
    return text;
}

// Reads a typed date by its separators, not by the panel's format, and then writes it in the
// panel's format. "5/12/24" is the 5th of December 2024, while "5-12-24" is the 12th of May.
std::string DateForm(const CService&, std::string v, int, bool) {
    if (v.empty()) return {};
    bool day_first = false;
    // The last slash or dash decides when both occur, and a text with neither is read month first.
    for (char c : v) {
        if (c == '/') day_first = true;
        if (c == '-') day_first = false;
    }
    const std::string blanked = BlankNonDigits(v);
    std::vector<long> numbers = ReadNumbers(blanked);
    // Numbers after the third are ignored; fewer than three make no date.
    if (numbers.size() < 3) return {};
    long month = day_first ? numbers[1] : numbers[0];
    long day = day_first ? numbers[0] : numbers[1];
    long year = numbers[2];
    // Two-digit years from 90 to 99 fall in the 1900s and the rest in the 2000s: 95 is 1995 and 24
    // is 2024.
    if (year < 100) year += (year >= 90 ? 1900 : 2000);
    // The calendar's range of years, and a day the month has.
    if (year < 100 || year > 9999 || day < 1 || day > platform::DaysInMonth(year, month)) return {};
    // The dashes of format 0 and the slashes of format 1 match the reading rule above, so a date
    // written here is read back with the same day and month when it is converted again.
    switch (PanelFormat(1)) {
    case 0: return platform::format("%02ld-%02ld-%04ld", month, day, year);
    case 1: return platform::format("%02ld/%02ld/%04ld", day, month, year);
    default: return blanked;
    }
}

// Takes a 12-hour or a 24-hour time, brings it to hours 0 to 23, and only then writes it the way
// the panel's time format asks.
std::string TimeForm(const CService&, std::string v, int, bool) {
    if (v.empty()) return {};
    v = platform::asciiUpper(v);
    // Seconds are recognized by colons at fixed places, so the hour and minute need two digits
    // each: "08:30:15" has seconds, but "8:30:15" is refused below because three numbers are found
    // where two are expected. The size test also guards both index reads.
    const bool with_seconds = v.size() > 5 && v[2] == ':' && v[5] == ':';
    std::string suffix;
    // The text is already in upper case, so "pm" matches too. The suffix is taken off and
    // remembered, since blanking the non-digits would lose it.
    if (v.size() >= 2 && (v.compare(v.size() - 2, 2, "AM") == 0 || v.compare(v.size() - 2, 2, "PM") == 0)) {
        suffix = v.substr(v.size() - 2);
        v = platform::trimRight(v.substr(0, v.size() - 2));
    }
    std::vector<long> numbers = ReadNumbers(BlankNonDigits(v));
    if (numbers.size() != (with_seconds ? 3u : 2u)) return {};
    long hour = numbers[0], minute = numbers[1], second = with_seconds ? numbers[2] : 0;
    // Midnight is 12 AM and becomes 0, noon is 12 PM and stays 12, and "1:05 PM" becomes 13:05. An
    // hour already above 12 is left alone, so "13:00 PM" is still 13:00.
    if (suffix == "AM" && hour == 12) hour = 0;
    if (suffix == "PM" && hour >= 1 && hour <= 11) hour += 12;
    // Upper limits are enough, as the numbers come from plain digit runs with no sign.
    if (hour > 23 || minute > 59 || second > 59) return {};
    DateTimeFields fields;
    fields.hour = static_cast<int>(hour);
    fields.minute = static_cast<int>(minute);
    fields.second = static_cast<int>(second);
    const bool is24 = PanelFormat(0) != 0;
    return with_seconds ? CService::FormatTimeWithSeconds(fields, is24) : CService::FormatTime(fields, is24);
}

// ---- The table

constexpr HintText kTimeOfDay{47605, "a time of day"};
constexpr HintText kADate{47606, "a date"};
constexpr HintText kHexDigits{47607, "%s hexadecimal digits (0-9, A-F)"};
constexpr HintText kUpToDialSymbols{47608, "up to %s digits, '*' or '#'"};
// Shared by several rows, among them dial digits, which show it only for a column of variable
// length and use kDigits otherwise. A change of wording reaches all of them.
constexpr HintText kUpToDigits{47609, "up to %s digits"};
constexpr HintText kDigits{47610, "%s digits"};
constexpr HintText kIpAddress{47611, "an IP address such as 192.168.1.10"};
constexpr HintText kUpToCharacters{47612, "up to %s characters"};
constexpr HintText kByteValue{47613, "a number from 0 to 255"};
constexpr HintText kPhoneNumber{47614, "up to %s hexadecimal digits, '+' first"};
constexpr HintText kHexWord{47615, "a hexadecimal number up to FFFF"};

using Id = FieldKindId;
using Editor = CellEditor;
using Input = EditorInput;
using Codec = CodecId;
using Range = ValueRange;

// A three-byte date keeps the year less 2000 in a byte, read back as a
// year up to 2089 (90 to 99 read as the 1990s); a stamp counts seconds from
// 1970 up to the last whole day before its unset value.
constexpr Range kThreeByteDates{Range::Of::Date, platform::DaysSince1970(2000, 1, 1),
                                platform::DaysSince1970(2089, 12, 31)};
// The largest 32-bit count, 4294967295, falls at 06:28:15 on 2106-02-07, so the day before is the
// last one on which every time of day fits.
constexpr Range kStampDates{Range::Of::Date, 0, platform::DaysSince1970(2106, 2, 6)};

// FieldKindById uses the kind's number as the index, so a new kind needs its enumerator before
// Count and its row at the same position. Fields a row leaves out take the defaults of FieldKind,
// for instance a range of Anything and no separate codec for variable length.
constexpr std::array<FieldKind, static_cast<std::size_t>(Id::Count)> kKinds = {{
    {.id = Id::PlainText,
     .name = "plain text",
     .editor = Editor::EditBox,
     .convert = AsTyped,
     .commit = CommitRule::AsTyped,
     .codec = Codec::PlainDigits},
    {.id = Id::AsIs, .name = "as typed", .editor = Editor::EditBox, .convert = AsTyped, .codec = Codec::PlainDigits},
    {.id = Id::NoTypedValue,
     .name = "no typed value",
     .editor = Editor::EditBox,
     .convert = Refused,
     .codec = Codec::HexDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::HexDigits,
     .name = "hex digits",
     .editor = Editor::EditBox,
     .input = Input::Hex,
     .digits = 4,
     .convert = HexDigitsForm,
     .hint = kHexDigits,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::HexDigits6,
     .name = "six hex digits",
     .editor = Editor::EditBox,
     .input = Input::Hex,
     .digits = 6,
     .convert = HexDigitsForm,
     .hint = kHexDigits,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::HexDigits8,
     .name = "eight hex digits",
     .editor = Editor::EditBox,
     .input = Input::Hex,
     .digits = 8,
     .convert = HexDigitsForm,
     .hint = kHexDigits,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::DialDigits,
     .name = "dial digits",
     .editor = Editor::EditBox,
     .input = Input::Number,
     .digits = 4,
     .convert = DecimalDigitsForm,
     .hint = kDigits,
     .hintUpTo = kUpToDigits,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::DialSymbols,
     .name = "dial digits and symbols",
     .editor = Editor::EditBox,
     .input = Input::DialNumber,
     .digits = 4,
     .convert = DialSymbolsForm,
     .letters = PanelLetters::DialMarksAsBC,
     .hint = kUpToDialSymbols,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::Digits,
     .name = "digit",
     .editor = Editor::EditBox,
     .input = Input::Number,
     .digits = 1,
     .convert = DecimalDigitsForm,
     .hint = kDigits,
     .hintCount = HintCount::Digits,
     .codec = Codec::HexDigits,
     .variableCodec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::PhoneNumber,
     .name = "phone number",
     .editor = Editor::EditBox,
     .input = Input::PhoneNumber,
     .digits = 16,
     .convert = PhoneNumberForm,
     .letters = PanelLetters::PlusAsB,
     .hint = kPhoneNumber,
     .hintCount = HintCount::Digits,
     .codec = Codec::PhoneDigits,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::IpAddress,
     .name = "IP address",
     .editor = Editor::EditBox,
     .input = Input::IpAddress,
     .digits = 15,
     .convert = IpAddressForm,
     .hint = kIpAddress,
     .codec = Codec::IpAddress,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::Decimal5,
     .name = "five-digit decimal",
     .editor = Editor::EditBox,
     .input = Input::Number,
     .digits = 5,
     .convert = Decimal5Form,
     .hint = kUpToDigits,
     .hintCount = HintCount::Digits,
     .range = {Range::Of::Number, 0, CService::kDecimal5Largest},
     .codec = Codec::Decimal5,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::ByteValue,
     .name = "byte value",
     .editor = Editor::EditBox,
     .input = Input::Number,
     .digits = 3,
     .convert = ByteValueForm,
     .hint = kByteValue,
     .codec = Codec::ByteValue,
     .digitsOneAByteWithoutHexDisplay = true},
    {.id = Id::DeviceNumber,
     .name = "device number",
     .editor = Editor::EditBox,
     .input = Input::Hex,
     .fixedWidth = 10,  // "%03d - %04d"
     .convert = HexWordForm,
     .hint = kHexWord,
     .codec = Codec::DeviceNumber},
    // It cannot keep a letter the panel writes as its end (Ç on Turkish
    // panels), nor one the code page has no byte for.
    {.id = Id::ZeroTerminatedText,
     .name = "zero-terminated text",
     .editor = Editor::EditBox,
     .zeroEnded = true,
     .convert = ZeroEndedForm,
     .hint = kUpToCharacters,
     .hintCount = HintCount::Digits,
     .range = {Range::Of::PanelText},
     .codec = Codec::ZeroTerminatedText},
    {.id = Id::SpacePaddedText,
     .name = "space-padded text",
     .editor = Editor::EditBox,
     .digits = 16,
     .convert = SpacePaddedForm,
     .hint = kUpToCharacters,
     .hintCount = HintCount::Digits,
     .codec = Codec::SpacePaddedText},
    {.id = Id::BitNumber,
     .name = "bit-field number",
     .editor = Editor::EditBox,
     .input = Input::Number,
     .convert = DecimalNumberForm,
     .hint = kUpToDigits,
     .hintCount = HintCount::DecimalBitDigits,
     .codec = Codec::BitNumber},
    {.id = Id::HexBitNumber,
     .name = "bit-field hex number",
     .editor = Editor::EditBox,
     .input = Input::Hex,
     .convert = HexNumberForm,
     .hint = kHexDigits,
     .hintCount = HintCount::HexBitDigits,
     .codec = Codec::BitNumber},
    {.id = Id::Option, .name = "option", .editor = Editor::List, .convert = Refused, .codec = Codec::Option},
    {.id = Id::Time,
     .name = "time",
     .editor = Editor::TimeOrDateBox,
     .input = Input::Time,
     .convert = TimeForm,
     .commit = CommitRule::Always,
     .hint = kTimeOfDay,
     .codec = Codec::Time},
    {.id = Id::Date,
     .name = "date",
     .editor = Editor::TimeOrDateBox,
     .input = Input::Date,
     .convert = DateForm,
     .commit = CommitRule::Always,
     .hint = kADate,
     .range = kThreeByteDates,
     .codec = Codec::Date},
    {.id = Id::TimeStamp,
     .name = "time stamp",
     .editor = Editor::TimeOrDateBox,
     .input = Input::Time,
     .convert = TimeForm,
     .commit = CommitRule::Always,
     .hint = kTimeOfDay,
     .codec = Codec::TimeStamp},
    {.id = Id::DateStamp,
     .name = "date stamp",
     .editor = Editor::TimeOrDateBox,
     .input = Input::Date,
     .convert = DateForm,
     .commit = CommitRule::Always,
     .hint = kADate,
     .range = kStampDates,
     .codec = Codec::DateStamp},
    {.id = Id::ZoneReference,
     .name = "zone reference",
     .editor = Editor::ZoneChoice,
     .convert = Refused,
     .codec = Codec::ZoneReference},
    {.id = Id::SchedulerCell,
     .name = "scheduler slot",
     .editor = Editor::Scheduler,
     .convert = Refused,
     .codec = Codec::Unconverted},
    {.id = Id::DeviceAction,
     .name = "device action",
     .editor = Editor::DeviceAction,
     .convert = Refused,
     .codec = Codec::Unconverted},
    {.id = Id::DeviceCheck,
     .name = "device check box",
     .editor = Editor::DeviceCheck,
     .convert = Refused,
     .codec = Codec::Unconverted},
    {.id = Id::KeptInImage, .name = "kept in the image", .convert = Refused, .codec = Codec::KeptInImage},
    {.id = Id::Unconverted, .name = "no value", .convert = Refused, .codec = Codec::Unconverted},
}};

// The test for a null conversion catches rows left out at the end, which the array fills with
// defaults. A missing last row would have the default id Unconverted, which is the right number
// for that position, so the id test alone would let it through.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].id) != i || kKinds[i].convert == nullptr) return false;
    return true;
}
// Checked at compile time because the lookup itself does not compare the id of the row it returns.
static_assert(RowsInOrder(), "one row per FieldKindId, in its order, each with its conversion");

// ---- The choice

// A panel value: a bit field, then the flags that decide its bytes (a
// device number, the two texts), then the first kind of digits its flags
// name, in the order a typed value has always been checked in.
FieldKindId PanelValueKind(std::uint32_t k) {
    // A bit field is settled before everything else, so its other flags have no say in the kind;
    // the hex display only picks between the two number forms.
    if (k & FK_BITS) return (k & FK_HEX_DISPLAY) ? Id::HexBitNumber : Id::BitNumber;
    if (k & FK_HEX_WORD) return Id::DeviceNumber;
    if (k & FK_TEXT) return Id::ZeroTerminatedText;
    if (k & FK_SPACE_PADDED) return Id::SpacePaddedText;
    if (k & FK_HEX_DIGITS) return Id::HexDigits;
    // With both dial flags set the symbols win, which takes the wider set of characters.
    if (k & (FK_DIAL_DIGITS | FK_DIAL_SYMBOLS)) return (k & FK_DIAL_SYMBOLS) ? Id::DialSymbols : Id::DialDigits;
    if (k & FK_IP_ADDRESS) return Id::IpAddress;
    if (k & FK_DECIMAL5) return Id::Decimal5;
    if (k & FK_HEX_DIGITS6) return Id::HexDigits6;
    if (k & FK_HEX_DIGITS8) return Id::HexDigits8;
    if (k & FK_BYTE_VALUE) return Id::ByteValue;
    if (k & FK_DIGIT) return Id::Digits;
    // Variable length makes a phone number only when none of the kinds above was named. Together
    // with one of them, as with hex digits, it leaves the kind alone and ColumnKindOf uses it to
    // allow shorter texts and to pick the codec.
    if (k & FK_VARIABLE_LENGTH) return Id::PhoneNumber;
    if (k == 0) return Id::PlainText;
    // Sorting and keeping on the PC say nothing of the value.
    if ((k & ~(FK_SORTABLE | FK_PC_ONLY)) == 0) return Id::AsIs;
    // Reached by flags that describe a value without naming its kind, such as the hex display on
    // its own.
    return Id::NoTypedValue;
}

FieldKindId KindIdOf(const FieldWords& w) {
    // Without an open model the type is -1, which counts as an older model.
    const bool newer = w.modelType >= 7;
    switch (w.valueType) {
    case FieldType::PanelValue: return PanelValueKind(w.flags);
    case FieldType::OptionList: return Id::Option;
    // On an older model the epoch sub kinds are ignored, and the column is kept as a plain time or
    // date.
    case FieldType::Time: return newer && w.subKind == FieldSubKind::EpochTime ? Id::TimeStamp : Id::Time;
    case FieldType::Date: return newer && w.subKind == FieldSubKind::EpochDate ? Id::DateStamp : Id::Date;
    case FieldType::ZoneReference:
        if (w.subKind == FieldSubKind::ZoneReference) return Id::ZoneReference;
        // Any sub kind other than the zone reference and the scheduler slot ends up as a device
        // action, so a new sub kind of this value type needs its own test before this line.
        return w.subKind == kSchedulerSlot ? Id::SchedulerCell : Id::DeviceAction;
    case FieldType::RowNumber:
    case kDeviceCellType: return Id::DeviceCheck;
    case FieldType::KeptInImage: return Id::KeptInImage;
    // An unlisted value type gets a kind without an editor, whose conversion refuses every typed
    // text.
    default: return Id::Unconverted;
    }
}

// Starts at one, so 0 still has one digit; 255 is divided down to 25 and then 2, which gives
// three.
int DecimalDigitsOf(long number) {
    int digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

}  // namespace

FieldWords FieldWords::Of(const CTblHeading& column, const CTarvModel* model) {
    FieldWords words;
    words.valueType = column.valueType;
    words.subKind = column.subKind;
    words.flags = column.kindFlags;
    words.bitWidth = column.bitWidth;
    // A null model is allowed and gives the type -1.
    words.modelType = model ? model->type : -1;
    return words;
}

// Leaves the bit width at 0 and the model type at -1, neither of which PanelValueKind looks at.
FieldWords FieldWords::PanelValue(std::uint32_t flags) {
    FieldWords words;
    words.valueType = FieldType::PanelValue;
    words.flags = flags;
    return words;
}

// The id must be below Count, as the index is not checked. The row lives as long as the program,
// so ColumnKind can keep a plain pointer to it.
const FieldKind& FieldKindById(FieldKindId id) { return kKinds[static_cast<std::size_t>(id)]; }

const FieldKind& FieldKindOf(const FieldWords& words) { return FieldKindById(KindIdOf(words)); }

const FieldKind& FieldKindOf(const CTblHeading& column, const CTarvModel* model) {
    return FieldKindOf(FieldWords::Of(column, model));
}

// Adds the column's own flags and bit width to its kind. The codec has to be settled before the
// range, because the range is taken over only with the kind's own codec.
ColumnKind ColumnKindOf(const FieldWords& words) {
    ColumnKind column;
    const FieldKind& kind = FieldKindOf(words);
    column.kind = &kind;
    column.variable = (words.flags & FK_VARIABLE_LENGTH) != 0;
    column.hexDisplay = (words.flags & FK_HEX_DISPLAY) != 0;
    column.bitWidth = words.bitWidth;
    column.digits = kind.digits;
    // The missing hex display is tested first and outweighs the variable length. A column of hex
    // digits is thus PlainDigits without the display, PhoneDigits with the display and a variable
    // length, and HexDigits with the display alone.
    if (kind.digitsOneAByteWithoutHexDisplay && !column.hexDisplay)
        column.codec = CodecId::PlainDigits;
    else if (column.variable && kind.variableCodec != CodecId::Count)
        column.codec = kind.variableCodec;
    else
        column.codec = kind.codec;
    // A Decimal5 column without the hex display is kept as PlainDigits, for example, so the upper
    // limit of its row does not apply and its range stays at Anything.
    if (column.codec == kind.codec) column.range = kind.range;
    int width = kind.fixedWidth;
    if (width == 0) width = kind.digits;
    // Reached by kinds with neither a fixed width nor a digit count: 64 bits are 8 bytes, so 8
    // characters, or 16 with the hex display.
    if (width == -1) width = static_cast<int>(words.bitWidth / 8) * (column.hexDisplay ? 2 : 1);
    // One place is given up for the zero byte, so 10 bytes leave 9 characters, and 255 is the most
    // in any case. A width of 0 must not be reduced, because -1 would no longer mean that there is
    // no limit.
    if (kind.zeroEnded) {
        if (width > 255)
            width = 255;
        else if (width > 0)
            width -= 1;
    }
    column.textWidth = width;
    return column;
}

ColumnKind ColumnKindOf(const CTblHeading& column, const CTarvModel* model) {
    return ColumnKindOf(FieldWords::Of(column, model));
}

// Uses the kind's own codec directly. The rule that falls back to PlainDigits without the hex
// display is not applied, so HexDigits asked for by id packs two digits a byte, although
// hexDisplay stays false.
ColumnKind ColumnKindOf(FieldKindId id) {
    ColumnKind column;
    column.kind = &FieldKindById(id);
    column.codec = column.kind->codec;
    column.range = column.kind->range;
    column.digits = column.kind->digits;
    // The digit count -1 becomes 0, which means no limit. Zero-ended text ends up there too, as no
    // bit width is known here.
    column.textWidth = column.kind->fixedWidth > 0 ? column.kind->fixedWidth : std::max(column.digits, 0);
    return column;
}

int TypedDigits(const ColumnKind& column) {
    // A column of 80 bits takes 9 characters. Below one whole byte the answer is 0, as the
    // subtraction would otherwise give -1.
    return column.kind->zeroEnded && column.bitWidth >= 8 ? static_cast<int>(column.bitWidth / 8) - 1 : 0;
}

Hint HintOf(const ColumnKind& column, int digits) {
    const FieldKind& kind = *column.kind;
    Hint hint;
    // The text id 0 marks a row without a wording for variable length, and such a row keeps its
    // ordinary hint.
    hint.text = column.variable && kind.hintUpTo.textId != 0 ? kind.hintUpTo : kind.hint;
    hint.countOf = kind.hintCount;
    switch (kind.hintCount) {
    case HintCount::None: break;
    // A digit count of the caller's goes before the column's own, and a column with none shows 0
    // rather than -1.
    case HintCount::Digits: hint.count = std::max(digits > 0 ? digits : column.digits, 0); break;
    // Rounds up to whole hex digits: 12 bits need 3 and 13 bits need 4.
    case HintCount::HexBitDigits: hint.count = static_cast<int>((column.bitWidth + 3) / 4); break;
    case HintCount::DecimalBitDigits:
        // 10 bits hold up to 1023, which has 4 digits. From 31 bits on the largest number is a
        // constant, because shifting 1L that far would overflow where long has 32 bits; its 10
        // digits are also right for 32 bits.
        hint.count = DecimalDigitsOf(column.bitWidth < 31 ? (1L << column.bitWidth) - 1 : 0x7FFFFFFFL);
        break;
    }
    return hint;
}

// Meant for a text that has been through the kind's conversion. A column of fixed length gets its
// text back unchanged, marks included.
std::string InPanelLetters(const ColumnKind& column, std::string text) {
    if (!column.variable || text.empty()) return text;
    switch (column.kind->letters) {
    case PanelLetters::None: break;
    case PanelLetters::PlusAsB:
        if (text[0] == '+') text[0] = 'B';
        break;
    case PanelLetters::DialMarksAsBC:
        // Every position is looked at, unlike the plus sign above: "12*F" becomes "12BF", and the
        // F filling stays as it is.
        for (char& c : text) {
            if (c == '*') c = 'B';
            if (c == '#') c = 'C';
        }
        break;
    }
    return text;
}
