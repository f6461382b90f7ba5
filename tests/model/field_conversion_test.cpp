/*
 * Drives the conversions of CService between the text an operator types, the text that is stored
 * and the forms the panel keeps. Lists of cases go through Check to ConvertFieldValue, where an
 * empty result is how a refusal shows. The date and time tests first write and open a small model,
 * then change byte 0x340 of the panel's image, because the same typed text converts differently
 * under each format. The later tests call the static helpers directly and need no open site.
 */
#include <gtest/gtest.h>

#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/service.h"
#include "panel/panel.h"
#include "site_fixture.h"

namespace {

// A newer model whose table 1 holds the time and date formats in columns 8
// and 9 (bits 0 and 1 of byte 0x340).
std::string FormatModel() {
    // Spare repeats eight times over 0x330 to 0x337 and so takes columns 0 to 7, which puts Time
    // Format at column 8 and Date Format at column 9. Dropping or shortening that repeat would
    // move both formats.
    return TinyModel(7, 3,
                     "table: id = 1; name = System; flags = single; kind = 1; rows = 1\n"
                     "column: name = Spare {n}; type = panel-value; kind = hex-display|byte-value; address = 0x330; "
                     "bits = 8; repeat = 8; address-step = 1\n"
                     "column: name = Time Format; type = option-list; kind = bits; address = 0x340; bits = 1; offset = "
                     "0; options = 12 hour@0|24 hour@1\n"
                     "column: name = Date Format; type = option-list; kind = bits; address = 0x340; bits = 1; offset = "
                     "1; options = MDY@0|DMY@1\n");
}

struct Case {
    const char* value;
    int type;
    std::uint32_t kind;
    int digits;
    // Empty both for a refused text and for an empty one that stays empty.
    const char* expected;
};

void Check(const CService& service, const std::vector<Case>& cases) {
    // The failure text gives value, type and kind, since all cases of a list fail at the same
    // source line.
    for (const auto& c : cases)
        EXPECT_EQ(service.ConvertFieldValue(c.value, c.type, c.kind, c.digits), c.expected)
            << "'" << c.value << "' type " << c.type << " kind 0x" << std::hex << c.kind;
}

}  // namespace

TEST(FieldConversion, PanelValuesByKind) {
    TestContext test;
    const std::uint32_t dial_var_sym = FK_DIAL_DIGITS | FK_DIAL_SYMBOLS | FK_VARIABLE_LENGTH;
    // Variable length changes what a short or empty text gives. Dial text is filled with F to its
    // digits, so "12*#" in 8 becomes "12*#FFFF". Hex digits keep "1a2" as typed, and only an empty
    // text turns into "FFFF". Byte values are padded with zeros to three places, and an empty one
    // counts as 0. An IP address is taken with dots, each group padded to three, or as twelve bare
    // digits. A '+' is accepted only in front.
    Check(theService(), {
                            {" 1a2b ", 2, FK_HEX_DIGITS, 4, "1a2b"},
                            {"1a2", 2, FK_HEX_DIGITS, 4, ""},
                            {"", 2, FK_HEX_DIGITS | FK_VARIABLE_LENGTH, 4, "FFFF"},
                            {"1a2", 2, FK_HEX_DIGITS | FK_VARIABLE_LENGTH, 4, "1a2"},
                            {"12g4", 2, FK_HEX_DIGITS, 4, ""},
                            {"12*#", 2, dial_var_sym, 8, "12*#FFFF"},
                            {"", 2, dial_var_sym, 8, "FFFFFFFF"},
                            {"12a", 2, dial_var_sym, 8, ""},
                            {"1234", 2, FK_DIAL_DIGITS, 0, "1234"},
                            {"12*4", 2, FK_DIAL_DIGITS, 0, ""},
                            {"7", 2, FK_BYTE_VALUE, 0, "007"},
                            {"2567", 2, FK_BYTE_VALUE, 0, ""},
                            {"", 2, FK_BYTE_VALUE, 0, "000"},
                            {"255", 2, FK_BYTE_VALUE, 0, "255"},
                            {"10.0.0.1", 2, FK_IP_ADDRESS, 0, "010.000.000.001"},
                            {"192168001010", 2, FK_IP_ADDRESS, 0, "192168001010"},
                            {"300.1.1.1", 2, FK_IP_ADDRESS, 0, ""},
                            {"1.2.3", 2, FK_IP_ADDRESS, 0, ""},
                            {"FFFF", 2, FK_HEX_WORD, 0, "FFFF"},
                            {"70000", 2, FK_HEX_WORD, 0, ""},
                            {"12345", 2, FK_DECIMAL5, 0, "12345"},
                            {"12a", 2, FK_DECIMAL5, 0, ""},
                            {"123456", 2, FK_DECIMAL5, 0, ""},
                            {"5", 2, FK_DIGIT, 0, "5"},
                            {"", 2, FK_DIGIT, 0, ""},
                            {"", 2, FK_DIGIT | FK_VARIABLE_LENGTH, 0, "F"},
                            {"+12ab", 2, FK_VARIABLE_LENGTH, 0, "+12AB"},
                            {"1+2", 2, FK_VARIABLE_LENGTH, 0, ""},
                            {"abc", 2, FK_TEXT, 3, "abc"},
                            {"abcd", 2, FK_TEXT, 3, ""},
                            {"plain text", 2, FK_SORTABLE, 0, "plain text"},
                            {" kept ", 2, FK_PC_ONLY, 0, "kept"},
                            {"x", 2, 0x04, 0, ""},
                            {"1", 0, 0, 0, ""},
                            {"1", 3, 0, 0, ""},
                        });
    // Space-padded texts are cut to the panel set and padded to 16.
    EXPECT_EQ(theService().ConvertFieldValue("Hall_1", 2, FK_SPACE_PADDED, 0), "Hall*1          ");
    // Seventeen letters are one more than the field holds; too long a text is refused, not
    // shortened.
    EXPECT_EQ(theService().ConvertFieldValue(std::string(17, 'a'), 2, FK_SPACE_PADDED, 0), "");
}

TEST(FieldConversion, DatesFollowThePanelsFormat) {
    SiteFixture site;
    // The model has to be written under its name before Open can ask for that name.
    site.WriteModel("formats", FormatModel());
    site.Open("formats");
    CPanel& panel = thePanel();
    // The separator typed decides how the text is read: slashes mean day first, dashes month
    // first. So "3/4/10" is 3 April and comes back month first as "04-03-2010", while "29-2-2024"
    // is refused because there is no month 29. Two-digit years land in either century: 10 gives
    // 2010 and 95 gives 1995.
    Check(theService(), {
                            {"3/4/10", 5, 0, 0, "04-03-2010"},
                            {"3-4-10", 5, 0, 0, "03-04-2010"},
                            {"31/02/2011", 5, 0, 0, ""},
                            {"1-2-95", 5, 0, 0, "01-02-1995"},
                            {"29-2-2024", 5, 0, 0, ""},
                            {"2-29-2024", 5, 0, 0, "02-29-2024"},
                            {"1-2", 5, 0, 0, ""},
                            {"", 5, 0, 0, ""},
                        });
    panel.Image().Write(0x340, {0x02});  // day first
    // The format bit changes only the output, its order and its separator. "3-4-10" is still read
    // as 4 March, now written "04/03/2010".
    Check(theService(), {{"3/4/10", 5, 0, 0, "03/04/2010"}, {"3-4-10", 5, 0, 0, "04/03/2010"}});
}

TEST(FieldConversion, TimesFollowThePanelsClock) {
    SiteFixture site;
    site.WriteModel("formats", FormatModel());
    site.Open("formats");
    CPanel& panel = thePanel();
    panel.Image().Write(0x340, {0x01});  // 24-hour clock
    // An am or pm mark is accepted under the 24-hour clock too and is worked into the hour: 12:05
    // am becomes 00:05, while 12:30 PM stays 12:30. Seconds are kept when typed, but a lone hour
    // is refused.
    Check(theService(), {
                            {"12:05 am", 4, 0, 0, "00:05"},
                            {"7:30 PM", 4, 0, 0, "19:30"},
                            {"12:30 PM", 4, 0, 0, "12:30"},
                            {"25:00", 4, 0, 0, ""},
                            {"10:30:15", 4, 0, 0, "10:30:15"},
                            {"10:61", 4, 0, 0, ""},
                            {"10", 4, 0, 0, ""},
                        });
    panel.Image().Write(0x340, {0x00});  // 12-hour clock
    // Hour 0 is shown as 12 AM and 13 as 01 PM. Once seconds are typed the hour needs both digits,
    // so "9:08:07" is refused and "09:08:07" passes.
    Check(theService(), {{"13:07", 4, 0, 0, "01:07 PM"},
                         {"00:05", 4, 0, 0, "12:05 AM"},
                         {"9:08:07", 4, 0, 0, ""},
                         {"09:08:07", 4, 0, 0, "09:08:07 AM"}});
}

TEST(FieldConversion, DigitCountsAndTextWidths) {
    // When several flags are set a specific kind outranks the variable-length flag, whose own
    // count is 16. An IP address counts its dots, four groups of three and three dots making 15,
    // and -1 means the flags set no count.
    EXPECT_EQ(CService::GetFieldDigitCount(FK_DECIMAL5 | FK_VARIABLE_LENGTH), 5);
    EXPECT_EQ(CService::GetFieldDigitCount(FK_VARIABLE_LENGTH), 16);
    EXPECT_EQ(CService::GetFieldDigitCount(FK_HEX_DISPLAY), -1);
    EXPECT_EQ(CService::GetFieldDigitCount(FK_IP_ADDRESS | FK_DIGIT), 15);
    EXPECT_EQ(CService::GetFieldDigitCount(FK_DIAL_DIGITS), 4);
    CTblHeading column;
    EXPECT_EQ(CService::GetFieldTextWidth(nullptr), 0);
    // Four bits make one hex digit, so 32 bits show as 8.
    column.bitWidth = 32;
    column.kindFlags = FK_HEX_DISPLAY;
    EXPECT_EQ(CService::GetFieldTextWidth(&column), 8);
    column.kindFlags = FK_TEXT;
    // 96 bits are 12 bytes, one of which is kept back for the closing zero, leaving 11.
    column.bitWidth = 96;
    EXPECT_EQ(CService::GetFieldTextWidth(&column), 11);
    // 300 bytes would leave 299 characters; the width stops at 255.
    column.bitWidth = 8 * 300;
    EXPECT_EQ(CService::GetFieldTextWidth(&column), 255);
    // The column is still 300 bytes wide, so the 10 comes from the pair of flags and not from the
    // bits.
    column.kindFlags = FK_HEX_WORD | FK_TEXT;
    EXPECT_EQ(CService::GetFieldTextWidth(&column), 10);
}

TEST(FieldConversion, HexAndAddressHelpers) {
    std::vector<std::uint8_t> bytes;
    // Two digits go into a byte and an F closes the number: in the free half byte when the count
    // is odd, as in 12 3F, or in an FF byte of its own when it is even. The x is packed as F. Each
    // call replaces what the vector held.
    CService::PackHexDigits("1234", bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x12, 0x34, 0xFF}));
    CService::PackHexDigits("123", bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x12, 0x3F}));
    CService::PackHexDigits("1x", bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x1F, 0xFF}));
    // Twenty digits would need ten bytes, but the result ends at eight.
    CService::PackHexDigits(std::string(20, '1'), bytes);
    EXPECT_EQ(bytes.size(), 8u);

    EXPECT_EQ(CService::HexTextToInt("1g"), -1);
    EXPECT_EQ(CService::HexTextToInt(""), -1);
    EXPECT_EQ(CService::HexTextToInt("ff"), 255);
    EXPECT_EQ(CService::HexTextToInt("FFFFFFFF"), -1);  // 32 bits, all set
    // Pairs of digits change places, not single digits; a text of odd length has no whole pairs
    // and comes back as it was.
    EXPECT_EQ(CService::ReverseHexBytes("A1B2C3"), "C3B2A1");
    EXPECT_EQ(CService::ReverseHexBytes("A1B"), "A1B");
    EXPECT_EQ(CService::ReverseHexBytes("A1"), "A1");
    // With false, exactly twelve digits are split into dotted groups. With true the dots are
    // merely dropped, so groups must already be padded to three for twelve digits to come out.
    EXPECT_EQ(CService::ConvertIpText("010000000001", false), "010.000.000.001");
    EXPECT_EQ(CService::ConvertIpText("01000000000", false), "");
    EXPECT_EQ(CService::ConvertIpText("10.0.0.1", true), "10001");
    std::string ip = "1.22.3.44";
    EXPECT_TRUE(CService::NormalizeIpAddress(ip));
    EXPECT_EQ(ip, "001.022.003.044");
    // A refused address must leave the caller's text untouched, which the second check in the loop
    // confirms.
    for (const char* bad : {"1.2.3.4.5", "1..2.3", "1.2.3.1000", "a.b.c.d", "1.2.3.4 "}) {
        std::string text = bad;
        EXPECT_FALSE(CService::NormalizeIpAddress(text)) << bad;
        EXPECT_EQ(text, bad);
    }
    // The panel's letters of a leading '+' and of the dial marks, by the column's kind.
    auto panel_form = [](int type, std::uint32_t flags, const std::string& text) {
        FieldWords words;
        words.valueType = type;
        words.flags = flags;
        return InPanelLetters(ColumnKindOf(words), text);
    };
    // B replaces a leading '+' only for value type 2, and '*' only when the dial symbols flag is
    // set.
    EXPECT_EQ(panel_form(2, FK_VARIABLE_LENGTH, "+12"), "B12");
    EXPECT_EQ(panel_form(3, FK_VARIABLE_LENGTH, "+12"), "+12");
    EXPECT_EQ(panel_form(2, FK_VARIABLE_LENGTH | FK_DIAL_SYMBOLS, "1*2"), "1B2");
    EXPECT_EQ(panel_form(2, FK_VARIABLE_LENGTH, "1*2"), "1*2");
    EXPECT_EQ(CService::GetFileNameFromPath("C:\\sites\\acme.tvx"), "acme.tvx");
    EXPECT_EQ(CService::GetFileNameFromPath("/srv/sites/acme.tvx"), "acme.tvx");
    EXPECT_EQ(CService::GetFileNameFromPath("acme.tvx"), "acme.tvx");
}

TEST(FieldConversion, FiveDigitDecimalsComeBackAsTheirNumbers) {
    // The number is cut into groups of two decimal digits, each written as one hex byte: 12345 is
    // 1, 23 and 45, giving 01, 17 and 2D. The largest number accepted is 65355.
    EXPECT_EQ(CService::ConvertDecimal5("12345", true), "01172D");
    EXPECT_EQ(CService::ConvertDecimal5("7", true), "000007");
    EXPECT_EQ(CService::ConvertDecimal5("65356", true), "");
    for (int n = 0; n <= 65355; ++n) {
        const std::string text = std::to_string(n);
        // ASSERT stops at the first number that fails, instead of reporting up to 65356 of them.
        ASSERT_EQ(CService::ConvertDecimal5(CService::ConvertDecimal5(text, true), false), text);
    }
    EXPECT_EQ(CService::ConvertDecimal5("0A0000", false), "");  // a group above 9
    EXPECT_EQ(CService::ConvertDecimal5("12345", false), "");
}

TEST(FieldConversion, ParsesDateAndTimeTexts) {
    DateTimeFields f;
    CService::ParseDateTime("03-04-2010", false, "07:30 PM", false, f);
    EXPECT_EQ(f.year, 2010);
    EXPECT_EQ(f.month, 3);
    EXPECT_EQ(f.day, 4);
    EXPECT_EQ(f.hour, 19);
    EXPECT_EQ(f.minute, 30);
    // The flag after the date says that the day comes first, so 03 is now the day. Twelve am is
    // hour 0.
    CService::ParseDateTime("03/04/2010", true, "12:10 am", false, f);
    EXPECT_EQ(f.month, 4);
    EXPECT_EQ(f.day, 3);
    EXPECT_EQ(f.hour, 0);
    // Neither text has its full two-digit parts. The fields still held the previous date, so zeros
    // here show that a failed parse clears them.
    CService::ParseDateTime("3-4-10", false, "9:1", true, f);
    EXPECT_EQ(f.year + f.month + f.day + f.hour + f.minute, 0);
}
