/*
 * Checks how one table cell's text is turned into bytes of the panel image, sent as memory
 * messages, and turned back into text. The tests open a small site from a text model, put a text
 * in a cell with SetValue, store it through SetCellValue, and compare the image bytes or reload
 * the table with LoadTableFromImage. A recorder stands in for the session and keeps the messages
 * in order, so a test can tell what would go to the panel from what stays in the image. The panel
 * is reached through the global thePanel(), so the fixture connects the recorder after opening a
 * site and disconnects it at the end. Messages are expected once the session flags hold kLoggedIn;
 * without it an edit marks the site as changed but not downloaded.
 */
#include <gtest/gtest.h>

#include "model/field_kind.h"
#include "model/site_fixture.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_lookups.h"
#include "panel/panel_memory_access.h"
#include "platform/text.h"
#include "support/shown_messages.h"

namespace {

// Columns of table 4: 0 date, 1 phone, 2 bits, 3 text(12 bytes), 4 options
// (values), 5 options (positions), 6 time, 7 IP, 8 five digits, 9 byte value,
// 10 zone reference, 11 space padded, 16 and 17 bit fields sharing a byte.
// Table 7 keeps minute before hour.
std::string CellModel(int type) {
    // The tests name columns by their position here, counted from 0, so a column inserted in the
    // middle shifts the numbers used below. Some addresses overlap on purpose: the two stamp
    // columns share the four bytes at 0x190, and Level and Digit share the byte at 0x121. Unmapped
    // has no address at all. The type passed in matters, because the same columns are stored
    // differently for type 0 and type 7.
    return "model: name = Cells; type = " + std::to_string(type) +
           "; subtype = 3; template = Cells.tvx\n"
           "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
           "column: name = Date; type = date; address = 0x100; bits = 24\n"
           "column: name = Phone; type = panel-value; kind = hex-display|variable-length; address = 0x110; bits = 64\n"
           "column: name = Bits; type = option-list; kind = bits; address = 0x120; bits = 2; offset = 4; options = "
           "A@0|B@1|C@2|D@3\n"
           "column: name = Label; type = panel-value; kind = text; address = 0x130; bits = 104\n"
           "column: name = Mode; type = option-list; address = 0x140; bits = 16; options = Off@0|On@1|Kept\n"
           "column: name = Place; type = option-list; address = 0x142; bits = 8; options = Hall|Den|Loft\n"
           "column: name = Time; type = time; address = 0x150; bits = 16\n"
           "column: name = Receiver; type = panel-value; kind = hex-display|ip-address; address = 0x160; bits = 48\n"
           "column: name = Serial; type = panel-value; kind = hex-display|decimal5; address = 0x170; bits = 24\n"
           "column: name = Delay; type = panel-value; kind = hex-display|byte-value; address = 0x178; bits = 8\n"
           "column: name = Zone; type = zone-reference; sub-kind = 1; address = 0x17A; bits = 8\n"
           "column: name = Name; type = panel-value; kind = space-padded; address = 0x180; bits = 128\n"
           "column: name = Stamp date; type = date; sub-kind = 12; address = 0x190; bits = 32\n"
           "column: name = Stamp time; type = time; sub-kind = 13; address = 0x190; bits = 32\n"
           "column: name = Unmapped; type = option-list; options = Off@0|Analog@3|Direct@1\n"
           "column: name = Wide; type = option-list; kind = word-option; address = 0x144; bits = 16; options = "
           "Small@1|Big@300\n"
           "column: name = Level; type = option-list; kind = bits; address = 0x121; bits = 1; offset = 3; options = "
           "Off@0|On@1|Max@2\n"
           "column: name = Digit; type = panel-value; kind = bits|digit; address = 0x121; bits = 2; offset = 4\n"
           "table: id = 7; name = Log; flags = multi; kind = 7; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Time; type = time; address = 0x200; bits = 16; step = 8\n"
           "table: id = 5; name = Zone names; flags = multi; kind = 29; rows = 3\n"
           "column: name = #; type = row-number\n"
           "column: name = Text; type = panel-value\n"
           "column: name = Location; type = panel-value\n";
}

// The session's side of memory messages, as a test records them.
class RecordingMemory : public PanelMemoryAccess {
public:
    // Answers true, which tells the panel code that the message went out, so the edit does not
    // have to wait for a download.
    bool SendMemoryMessage(std::uint8_t command, std::uint32_t address,
                           const std::vector<std::uint8_t>& data) override {
        messages.push_back({command, address, data});
        return true;
    }
    // Recorded with command 0, which tells these block writes apart from those that arrive with an
    // opcode through SendMemoryMessage.
    bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) override {
        messages.push_back({0, address, data});
        return true;
    }
    bool ReadMemory(std::uint8_t, std::uint32_t, int) override { return false; }
    // The panel's bytes are all panelByte.
    bool ReadBytes(std::uint32_t address, std::uint32_t count) override {
        // Recorded with empty data, so a test can see that the read came before the write that
        // depends on it.
        messages.push_back({panel_op::VariableUploadRequest, address, {}});
        // Puts the answer into the image before returning, as if the panel's reply had already
        // arrived. The caller's own image bytes are overwritten by this, so the caller has to put
        // them back.
        for (std::uint32_t i = 0; i < count; ++i) thePanel().Image().Write(address + i, {panelByte});
        return true;
    }
    // Has bits set outside the two-bit field it is used with (mask 0x0C), which shows whether a
    // merge kept them: 0x70 with the value 2 at offset 2 gives 0x78.
    std::uint8_t panelByte = 0x70;

    // A plain aggregate without a comparison operator: expected messages can be written in braces,
    // but have to be compared field by field.
    struct Message {
        std::uint8_t command;
        std::uint32_t address;
        std::vector<std::uint8_t> data;
    };
    std::vector<Message> messages;
};

// Holds the site and the recorder for one test. The panel is given a bare pointer to the recorder,
// so that pointer must be cleared while the recorder still exists.
class CellTest : public ::testing::Test {
protected:
    // The recorder is connected once the site is open. A test that opens a site by itself and then
    // looks at messages has to repeat this step.
    void Open(int type) {
        site.WriteModel("cells", CellModel(type));
        site.Open("cells");
        thePanel().SetMemoryAccess(&memory);
    }
    // A model of its own, written and opened as the site.
    void OpenModel(const std::string& description) {
        site.WriteModel("own", description);
        site.Open("own");
        thePanel().SetMemoryAccess(&memory);
    }
    // Runs before the fixture's members are destroyed, so the global panel is not left pointing at
    // a recorder that is gone.
    void TearDown() override { thePanel().SetMemoryAccess(nullptr); }
    // Looks the table up again on each call, so it follows whichever site is open. It needs a
    // model with a table 4; the tests on tables 12 and 13 go to the site directly.
    CTableDef& Settings() { return site.Table(4); }
    // Stores a text, clears it, and reads it back from the image.
    std::string RoundTrip(int column, const std::string& text) {
        // The last argument of SetCellValue is false here; the tests that expect messages pass
        // true.
        CTableDef& table = Settings();
        table.SetValue(0, column, text);
        EXPECT_TRUE(thePanel().SetCellValue(&table, 0, column, false)) << text;
        // The question mark makes sure the returned text came from the image: if the load left the
        // cell alone, the caller would get "?" back instead of the stored text.
        table.SetValue(0, column, "?");
        thePanel().LoadTableFromImage(true, &table, false);
        return table.GetValue(0, column);
    }
    std::vector<std::uint8_t> Image(std::uint32_t address, std::size_t count) {
        return thePanel().Image().Read(address, count);
    }

    SiteFixture site;
    RecordingMemory memory;
};

}  // namespace

// A date takes three bytes: day, month and years since 2000, so 01-15-2000 is 15, 1, 0. A time
// takes the hour on a 24-hour clock and then the minute: 12:00 AM is 0, 0 and 07:05 PM is 19, 5.
TEST_F(CellTest, DatesTimesAndTheirBytes) {
    Open(0);
    EXPECT_EQ(RoundTrip(0, "01-15-2000"), "01-15-2000");
    EXPECT_EQ(Image(0x100, 3), (std::vector<std::uint8_t>{15, 1, 0}));
    EXPECT_EQ(RoundTrip(0, "12-31-2089"), "12-31-2089");
    EXPECT_EQ(RoundTrip(6, "12:00 AM"), "12:00 AM");
    EXPECT_EQ(Image(0x150, 2), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(RoundTrip(6, "12:30 PM"), "12:30 PM");
    EXPECT_EQ(RoundTrip(6, "07:05 PM"), "07:05 PM");
    EXPECT_EQ(Image(0x150, 2), (std::vector<std::uint8_t>{19, 5}));

    CTableDef& log = site.Table(7);
    // Rows of this table are 8 bytes apart, so row 1 lies at 0x200 + 8 = 0x208.
    log.SetValue(1, 1, "01:30 PM");
    thePanel().SetCellValue(&log, 1, 1, false);
    EXPECT_EQ(Image(0x208, 2), (std::vector<std::uint8_t>{30, 13}));  // minute first
    // Emptied first, so that the time compared below must come from the image.
    log.SetValue(1, 1, "");
    thePanel().LoadTableFromImage(true, &log, false);
    EXPECT_EQ(log.GetValue(1, 1), "01:30 PM");
}

// These columns pack their digits in different ways. The phone number puts two digits in a byte,
// high half first, and closes with F: "123" becomes 0x12, 0x3F and zeros up to the eight bytes of
// the field.
TEST_F(CellTest, PhonesIpAddressesAndDecimals) {
    Open(0);
    EXPECT_EQ(RoundTrip(1, "123"), "123");
    EXPECT_EQ(Image(0x110, 8), (std::vector<std::uint8_t>{0x12, 0x3F, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RoundTrip(1, ""), "FFFFFFFFFFFFFFFF");  // an empty number shows at full length
    // Each part is widened to three digits and the twelve digits are packed in pairs: 192 168 001
    // 010 becomes 19 21 68 00 10 10. That is also why the text comes back with leading zeros.
    EXPECT_EQ(RoundTrip(7, "192.168.1.10"), "192.168.001.010");
    EXPECT_EQ(Image(0x160, 6), (std::vector<std::uint8_t>{0x19, 0x21, 0x68, 0x00, 0x10, 0x10}));
    // One part above 255 makes the whole address read back as zeros, not just that part.
    EXPECT_EQ(RoundTrip(7, "999.1.1.1"), "000.000.000.000");
    EXPECT_EQ(RoundTrip(8, "12345"), "12345");
    // The five digits are split as 1, 23 and 45, and each group is stored as a plain number: 23 is
    // 0x17 and 45 is 0x2D.
    EXPECT_EQ(Image(0x170, 3), (std::vector<std::uint8_t>{0x01, 0x17, 0x2D}));
    EXPECT_EQ(RoundTrip(9, "042"), "042");
    // Here the byte is the number itself, 42, and not packed digits; reading fills it up to three
    // digits again.
    EXPECT_EQ(Image(0x178, 1), std::vector<std::uint8_t>{42});
}

// A value the cell's bytes cannot hold, or would read back as another, is
// not written (before: a later year read back as the 1990s or another
// century, a five-digit number above the limit as 0, a date before 1970
// kept the old stamp); the caller learns it from the answer.
TEST_F(CellTest, ValuesOutsideWhatTheBytesHoldAreNotWritten) {
    // Type 7 is needed for the column 12 cases, where the date is part of a four-byte time stamp.
    Open(7);
    struct Case {
        int column;
        const char* text;
        std::uint32_t address;
        std::size_t bytes;
    };
    // The limits follow from the bytes. The year 2256 is 256 years after 2000, one more than a
    // byte can count. A 32-bit count of seconds from 1970 runs out at 06:28:15 UTC on 02-07-2106,
    // so 02-06-2106 is the last day that fits whole.
    const Case cases[] = {
        {0, "12-31-2099", 0x100, 3}, {0, "05-06-1995", 0x100, 3},  {0, "05-06-2256", 0x100, 3},  {8, "65356", 0x170, 3},
        {8, "99999", 0x170, 3},      {12, "12-31-1969", 0x190, 4}, {12, "02-07-2106", 0x190, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Taken before the edit and compared after it, so a partly written field would show up as
        // well as a fully written one.
        const std::vector<std::uint8_t> before = Image(c.address, c.bytes);
        Settings().SetValue(0, c.column, c.text);
        EXPECT_FALSE(thePanel().SetCellValue(&Settings(), 0, c.column, true));
        EXPECT_EQ(Image(c.address, c.bytes), before);
        EXPECT_EQ(thePanel().CheckCellText(&Settings(), 0, c.column, c.text).reason,
                  cell_codec::Refusal::Reason::OutOfRange);
    }
    EXPECT_TRUE(memory.messages.empty());
    // The last values inside.
    EXPECT_EQ(RoundTrip(8, "65355"), "65355");
    EXPECT_EQ(RoundTrip(12, "02-06-2106"), "02-06-2106");
    // The first day of the stamp's range reads back as a date. An unset stamp is four bytes of FF,
    // not zeros, so a small count of seconds is still a value.
    EXPECT_EQ(RoundTrip(12, "01-01-1970"), "01-01-1970");
}

TEST_F(CellTest, BitFieldsKeepTheirNeighbours) {
    Open(0);
    // The field has two bits at offset 4, mask 0x30, and those are clear in 0xCF while the other
    // six are set. Option C is 2, shifted to 0x20, so the byte must become 0xEF with its
    // neighbours unchanged.
    thePanel().Image().Write(0x120, {0xCF});
    // Without this flag the edit would reach the image but post no message.
    thePanel().SetSessionFlags(CPanel::kLoggedIn);
    Settings().SetValue(0, 2, "C");
    EXPECT_TRUE(thePanel().SetCellValue(&Settings(), 0, 2, true));
    EXPECT_EQ(thePanel().Image().Byte(0x120), 0xEF);
    ASSERT_EQ(memory.messages.size(), 1u);
    EXPECT_EQ(memory.messages[0].command, panel_op::MaskedWrite);
    // A masked write carries the new byte and then the mask of the bits that count, which lets the
    // panel keep its own values for the rest.
    EXPECT_EQ(memory.messages[0].data, (std::vector<std::uint8_t>{0xEF, 0x30}));
    Settings().SetValue(0, 2, "?");
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 2), "C");
    // A mask of zero leaves the text and posts nothing.
    site.views.grid = true;
    // The two bytes are the value and its mask, as in a masked write. With mask 0x00 no bit of
    // 0xFF counts, so the call answers false even though a grid is open to be told.
    EXPECT_FALSE(thePanel().SetCellFromImage(&Settings(), 0x120, 0, 2, {0xFF, 0x00}, false));
    EXPECT_EQ(Settings().GetValue(0, 2), "C");
}

// Label takes 104 bits, which is 13 bytes, so it goes out as 8 bytes at 0x130 and 5 at 0x138. The
// full width is sent, the zero after the twelve letters of "Front office" included.
TEST_F(CellTest, LongCellsGoOutInEightByteWrites) {
    Open(0);
    thePanel().SetSessionFlags(CPanel::kLoggedIn);
    Settings().SetValue(0, 3, "Front office");
    EXPECT_TRUE(thePanel().SetCellValue(&Settings(), 0, 3, true));
    ASSERT_EQ(memory.messages.size(), 2u);
    EXPECT_EQ(memory.messages[0].address, 0x130u);
    EXPECT_EQ(memory.messages[0].data.size(), 8u);
    EXPECT_EQ(memory.messages[1].address, 0x138u);
    EXPECT_EQ(memory.messages[1].data.size(), 5u);
    memory.messages.clear();
    Settings().SetValue(0, 9, "7");
    thePanel().SetCellValue(&Settings(), 0, 9, true);
    ASSERT_EQ(memory.messages.size(), 1u);
    // The count of data bytes is part of the command, added to WriteBase.
    EXPECT_EQ(memory.messages[0].command, panel_op::WriteBase + 1);  // one byte
    // The recorder accepted the messages, so nothing is left over for a later download.
    EXPECT_FALSE(thePanel().IsChangedNotDownloaded());
}

TEST_F(CellTest, EditsWithoutASessionWaitForTheDownload) {
    Open(0);
    // Cleared first, so that the flag seen below was set by this edit and not by opening the site.
    thePanel().SetChangedNotDownloaded(false);
    Settings().SetValue(0, 9, "7");
    thePanel().SetCellValue(&Settings(), 0, 9, true);
    EXPECT_TRUE(thePanel().IsChangedNotDownloaded());
    EXPECT_TRUE(memory.messages.empty());
    // Writes the image anew from the tables, after which the image and the cells agree and the
    // flag is dropped. The edited 7 has to survive this.
    thePanel().RebuildImage(-1);
    EXPECT_FALSE(thePanel().IsChangedNotDownloaded());
    EXPECT_EQ(thePanel().Image().Byte(0x178), 7);  // rebuilt from the cell
}

// A text is stored through the number its option carries. "Kept" is in the list but has no number,
// and the other text is not in the list; both are refused and the marker byte 0x55 stays.
TEST_F(CellTest, OptionTextsWithoutAPanelValueWriteNothing) {
    Open(0);
    thePanel().Image().Write(0x140, {0x55});
    for (const char* text : {"Kept", "Nothing like it"}) {
        Settings().SetValue(0, 4, text);
        EXPECT_FALSE(thePanel().SetCellValue(&Settings(), 0, 4, false)) << text;
        EXPECT_EQ(thePanel().Image().Byte(0x140), 0x55) << text;
    }
    // The lower-case text matches the option On, so letter case does not matter when the text is
    // looked up.
    Settings().SetValue(0, 4, "on");
    EXPECT_TRUE(thePanel().SetCellValue(&Settings(), 0, 4, false));
    // The field is 16 bits wide, so the value 1 is stored as two bytes, low byte first, and the
    // second one is written as zero.
    EXPECT_EQ(Image(0x140, 2), (std::vector<std::uint8_t>{1, 0}));
    // A list without values is kept by position.
    EXPECT_EQ(RoundTrip(5, "Loft"), "Loft");
    // Positions count from 0: Hall is 0, Den is 1, Loft is 2.
    EXPECT_EQ(thePanel().Image().Byte(0x142), 2);
}

TEST_F(CellTest, NewerModelsUseWordValuesAndTimeStamps) {
    Open(7);
    EXPECT_EQ(RoundTrip(15, "Big"), "Big");
    // 300 is 0x012C and goes in low byte first, as 0x2C, 0x01. A single byte could not hold it.
    EXPECT_EQ(Image(0x144, 2), (std::vector<std::uint8_t>{0x2C, 0x01}));
    EXPECT_EQ(RoundTrip(4, "On"), "On");
    const std::uint32_t stamp = 1766567730;  // 2025-12-24 09:15:30 UTC
    // Stores the seconds low byte first. Columns 12 and 13 both read these same four bytes, one
    // showing the date and the other the time of day.
    for (int i = 0; i < 4; ++i) thePanel().Image().Write(0x190 + i, {static_cast<std::uint8_t>(stamp >> (8 * i))});
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 12), "12-24-2025");
    EXPECT_EQ(Settings().GetValue(0, 13), "09:15:30 AM");
    // The time shown from a stamp includes seconds, and the conversion of typed times has to
    // accept that form too.
    EXPECT_TRUE(theService().ConvertFieldValue(Settings().GetValue(0, 13), FieldType::Time, 0, 0) != "");
    for (int i = 0; i < 4; ++i) thePanel().Image().Write(0x190 + i, {0xFF});  // never set
    // A marker text: the load has to replace it with an empty one, so skipping the cell would fail
    // the check.
    Settings().SetValue(0, 13, "kept");
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 13), "");
}

TEST_F(CellTest, ZeroTerminatedTextsEndAtTheirFirstZeroByte) {
    Open(0);
    // The language decides which letter a byte stands for, and it is looked up as texts are
    // converted: changing it with the site already open affects the next store and load.
    theService().WriteSetting("Settings", "Language", "Turkish");
    // Code 0 is a letter on a Turkish panel, but our zero padding must not
    // read back as one.
    EXPECT_EQ(RoundTrip(3, "Ofis"), "Ofis");
    EXPECT_EQ(RoundTrip(3, "\xC5\x9Fu"), "\xC5\x9Fu");  // ş is code 7
    EXPECT_EQ(thePanel().Image().Byte(0x130), 7);
}

TEST_F(CellTest, SpacePaddedTextsTakeAllTheirBytes) {
    Open(0);
    theService().WriteSetting("Settings", "Language", "Turkish");
    // Ç is code 0 on a Turkish panel: it is a letter here, not an end.
    const std::string tea_house =
        "\xC3\x87"
        "AY EVI         ";
    // The literal is split after \x87 because a hex escape takes in as many hex digits as follow,
    // and the A of "AY" would be read as one. The expected text has 16 characters, one for each
    // byte of the field: seven typed and nine blanks.
    EXPECT_EQ(RoundTrip(11, theService().ConvertFieldValue("\xC3\x87"
                                                           "AY EVI",
                                                           2, FK_SPACE_PADDED, 0)),
              tea_house);
    EXPECT_EQ(Image(0x180, 3), (std::vector<std::uint8_t>{0, 'A', 'Y'}));
    // A short text is padded with blanks, never with zeros (Ç here).
    EXPECT_EQ(RoundTrip(11, "Hall"), "Hall            ");
    // 0x18F is the last of the 16 bytes that start at 0x180.
    EXPECT_EQ(thePanel().Image().Byte(0x18F), ' ');
    theService().WriteSetting("Settings", "Language", "English");
    const std::string padded = theService().ConvertFieldValue("Hall", 2, FK_SPACE_PADDED, 0);
    EXPECT_EQ(RoundTrip(11, padded), "Hall            ");
    // Elsewhere a zero byte is no letter: it shows as the padding.
    thePanel().Image().Fill(0x180, 16, 0);
    // Written after the fill, so one letter is followed by 15 zero bytes, which must show as 15
    // blanks.
    thePanel().Image().Write(0x180, {'A'});
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 11), "A               ");
}

TEST_F(CellTest, ABitFieldValueWiderThanItsBitsIsRefused) {
    Open(0);
    thePanel().SetSessionFlags(CPanel::kLoggedIn);
    // Bit 3 is Level and bits 4 and 5 are Digit, so 0x08 means On and 0.
    thePanel().Image().Write(0x121, {0x08});  // Level On, Digit 0
    thePanel().LoadTableFromImage(true, &Settings(), false);
    ASSERT_EQ(Settings().GetValue(0, 16), "On");
    struct Case {
        int column;
        const char* text;
    };
    // Neither value fits its field: Max is 2 and Level has one bit, 5 needs three bits and Digit
    // has two. Cutting them off would store another value, or spill into the neighbour.
    for (const Case& c : {Case{16, "Max"}, Case{17, "5"}}) {
        // Cleared for each case, so that exactly one message box can be asked for.
        site.test.presenter.shown.clear();
        Settings().SetValue(0, c.column, c.text);
        EXPECT_FALSE(thePanel().SetCellValue(&Settings(), 0, c.column, true)) << c.text;
        EXPECT_EQ(thePanel().Image().Byte(0x121), 0x08) << c.text;
        EXPECT_TRUE(memory.messages.empty()) << c.text;
        ASSERT_EQ(site.test.presenter.shown.size(), 1u) << c.text;
        EXPECT_NE(site.test.presenter.shown[0].caption.find("[36250]"), std::string::npos);
    }
    EXPECT_EQ(Settings().GetValue(0, 16), "On");  // the cell shows what the panel holds
    // A value that fits goes in beside its neighbour.
    Settings().SetValue(0, 17, "3");
    EXPECT_TRUE(thePanel().SetCellValue(&Settings(), 0, 17, true));
    // 3 shifted by 4 is 0x30, joined with Level's 0x08, which stays as it was.
    EXPECT_EQ(thePanel().Image().Byte(0x121), 0x38);
    ASSERT_EQ(memory.messages.size(), 1u);
    EXPECT_EQ(memory.messages[0].data, (std::vector<std::uint8_t>{0x38, 0x30}));
}

TEST_F(CellTest, WritesFromTheExtendedMarkerUpTakeTheExtendedForm) {
    site.WriteModel(
        "high",
        "model: name = High; type = 7; subtype = 9; template = High.tvx\n"
        "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
        "column: name = Word; type = panel-value; kind = hex-display|hex-digits; address = 0x10004; bits = 16\n"
        "column: name = Bits; type = option-list; kind = bits; address = 0x10010; bits = 2; offset = 2; options = "
        "A@0|B@1|C@2\n"
        "column: name = Label; type = panel-value; kind = text; address = 0x10020; bits = 104\n"
        "column: name = Edge; type = panel-value; kind = hex-display|hex-digits8; address = 0xFFFD; bits = 32\n");
    site.Open("high");
    thePanel().SetMemoryAccess(&memory);
    thePanel().SetSessionFlags(CPanel::kLoggedIn);
    struct Case {
        // Goes into panelProtocolVersion and decides which addresses can be written at all.
        int generation;
        std::vector<RecordingMemory::Message> word, bits, edge;
        // True when the panel took the whole Edge field. If part of it could not be sent, the edit
        // stays marked as not downloaded.
        bool edgeReached;
    };
    const std::vector<std::uint8_t> edge_bytes = {0x12, 0x34, 0x56, 0x78};
    // Edge starts at 0xFFFD and is four bytes long, so it crosses 0xFFFF. In generation 3 the
    // split is two bytes below 0xFFFF and two from it on. In generation 2, 0xFFFF is still an
    // ordinary address: three bytes go out in one write and the fourth, at 0x10000, is not sent.
    const Case cases[] = {
        {3,
         {{panel_op::ExtendedWrite, 0x10004, {0xAB, 0xCD}}},
         // The masked write has a 16-bit address: the panel's byte is read
         // first and written back whole with only the field's bits changed.
         {{panel_op::VariableUploadRequest, 0x10010, {}}, {panel_op::ExtendedWrite, 0x10010, {0x78}}},
         // Below the marker in the 16-bit form, from it on in the extended one, each waited for.
         {{0, 0xFFFD, {0x12, 0x34}}, {0, 0xFFFF, {0x56, 0x78}}},
         true},
        // Older panels cannot address these bytes: nothing is cut to 16 bits.
        {2, {}, {}, {{panel_op::WriteBase + 3, 0xFFFD, {0x12, 0x34, 0x56}}}, false},
    };
    for (const Case& c : cases) {
        site.test.context().app().panelProtocolVersion = c.generation;
        // Returns a copy of the messages from one edit. It clears the changed flag too, so a check
        // of that flag speaks for the latest call alone.
        auto send = [&](int column, const std::string& text) {
            memory.messages.clear();
            thePanel().SetChangedNotDownloaded(false);
            Settings().SetValue(0, column, text);
            thePanel().SetCellValue(&Settings(), 0, column, true);
            return memory.messages;
        };
        auto same = [](const std::vector<RecordingMemory::Message>& got,
                       const std::vector<RecordingMemory::Message>& want) {
            // Comparing the sizes first keeps the index below inside both lists.
            if (got.size() != want.size()) return false;
            for (std::size_t i = 0; i < got.size(); ++i)
                if (got[i].command != want[i].command || got[i].address != want[i].address ||
                    got[i].data != want[i].data)
                    return false;
            return true;
        };
        EXPECT_TRUE(same(send(0, "ABCD"), c.word)) << c.generation;
        EXPECT_TRUE(same(send(1, "C"), c.bits)) << c.generation;
        EXPECT_TRUE(same(send(3, "12345678"), c.edge)) << c.generation;
        // Has to follow the Edge edit directly, because the next send would reset the flag.
        EXPECT_EQ(thePanel().IsChangedNotDownloaded(), !c.edgeReached) << c.generation;
        // The image takes the new bytes in both generations, including those that could not be
        // sent to the panel.
        EXPECT_EQ(Image(0x10004, 2), (std::vector<std::uint8_t>{0xAB, 0xCD}));
        // The read for the masked write put 0x70 here, yet the byte must end as 0x08: the field's
        // value over the image's own zero bits. The 0x70 bits belong in the message and not in the
        // image.
        EXPECT_EQ(Image(0x10010, 1)[0], 0x08) << "the image keeps its own bits";
        EXPECT_EQ(Image(0xFFFD, 4), edge_bytes);
    }
}

TEST_F(CellTest, ZoneReferencesNameTheirZone) {
    Open(0);
    // Zones are numbered from 1 and rows from 0, so row 1 is zone 2. Column 2 of this table is
    // Location, which supplies the name after the colon.
    site.Table(5).SetValue(1, 2, "Porch");
    thePanel().Image().Write(0x17A, {2});
    Settings().SetValue(0, 10, "Z02: old");
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 10), "Z02: Porch");
    // The byte at 0x17A is still 2, yet the cell ends as None: the zone number is taken from the
    // text in the cell, and loading renews the name that goes with it.
    Settings().SetValue(0, 10, "Z00");
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 10), "None");
    // The number in the text is what gets stored; the name after it plays no part in the byte.
    Settings().SetValue(0, 10, "Z03: Yard");
    thePanel().SetCellValue(&Settings(), 0, 10, false);
    EXPECT_EQ(thePanel().Image().Byte(0x17A), 3);
}

TEST_F(CellTest, CellsWithoutAnAddressStayInTheSiteFile) {
    Open(0);
    // A copy of the whole image, so a stray write at any address would be noticed.
    const auto before = thePanel().Image().Read(0, SitePanel::kImageSize);
    Settings().SetValue(0, 14, "Direct");
    // Answers true although no byte changes. False is kept for texts that were refused, and a cell
    // without an address is stored simply by being in the table.
    EXPECT_TRUE(thePanel().SetCellValue(&Settings(), 0, 14, false));
    EXPECT_EQ(thePanel().Image().Read(0, SitePanel::kImageSize), before);
}

TEST_F(CellTest, ShownAndStoredTexts) {
    Open(0);
    std::string text = "1";
    // The column comes before the row here, while SetCellValue and GetValue take the row first.
    // The stored "1" turns into the option that carries that number.
    thePanel().FormatCellText(&Settings(), 14, 0, text);
    EXPECT_EQ(text, "Direct");
    text = "Analog";
    // The opposite direction: the option's text is turned into its number, and Analog is 3.
    thePanel().CheckCommModeCell(&Settings(), 14, 0, text);
    EXPECT_EQ(text, "3");  // not the account table: no fall-back
    text = "Direct";
    thePanel().CheckCommModeCell(&Settings(), 4, 0, text);
    EXPECT_EQ(text, "Direct");  // a column with an address keeps its text
    // There is no column 99; the text is left as it was.
    thePanel().FormatCellText(&Settings(), 99, 0, text);
    EXPECT_EQ(text, "Direct");
}

TEST_F(CellTest, EditableCellsFollowTheRestrictedAreas) {
    site.WriteModel("cells", CellModel(0) +
                                 "restricted: start = 0x100; end = 0x103; flag = 0\n"
                                 "restricted: start = 0x150; end = 0x152; flag = 1\n");
    site.Open("cells");
    // Date starts at 0x100, inside the first area, whose flag 0 locks it from the start. Phone at
    // 0x110 is outside both areas.
    EXPECT_FALSE(IsCellEditable(&Settings(), 0, 0));
    EXPECT_TRUE(IsCellEditable(&Settings(), 1, 0));
    EXPECT_TRUE(IsCellEditable(&Settings(), 6, 0));
    // Time lies in the area with flag 1 and could be edited until now; the new panel state is what
    // locks it.
    thePanel().SetPanelState(5);
    EXPECT_FALSE(IsCellEditable(&Settings(), 6, 0));
    EXPECT_TRUE(IsCellEditable(&Settings(), 14, 0));  // no address
    EXPECT_FALSE(IsCellEditable(&Settings(), 99, 0));
}

TEST_F(CellTest, GridHearsOnlyOfTheTableItShows) {
    Open(0);
    site.views.grid = true;
    // SelectTable wants the table's index in the document, not its id, hence the lookup.
    site.Document().SelectTable(site.Document().GetTableIndexById(4));
    Settings().SetValue(0, 9, "9");
    thePanel().SetCellValue(&Settings(), 0, 9, false);
    thePanel().LoadTableFromImage(true, &site.Table(7), false);
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_TRUE(site.views.refreshed.empty());  // posted, not yet delivered
    // Refreshes are posted to the loop, so they have to be delivered before the list is looked at.
    site.test.loop.runFor(0);
    ASSERT_FALSE(site.views.refreshed.empty());
    for (const auto& [table_id, cell] : site.views.refreshed) EXPECT_EQ(table_id, 4);
    bool saw_delay = false;
    // A refreshed cell is packed as column in the upper 16 bits and row in the lower ones, so 9 <<
    // 16 is column 9, row 0.
    for (const auto& refreshed : site.views.refreshed) saw_delay = saw_delay || refreshed.second == (9u << 16);
    EXPECT_TRUE(saw_delay);
    // Reading back what the cells already show changes nothing in the site;
    // another value in the image does.
    EXPECT_FALSE(thePanel().IsSiteChanged());
    const std::uint32_t delay = Settings().GetFieldAddress(0, 9);
    // Adding one makes sure that the byte differs from what the cell shows. The same load that
    // left the site unchanged before must now mark it as changed.
    thePanel().Image().Write(delay, {static_cast<std::uint8_t>(thePanel().Image().Byte(delay) + 1)});
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_TRUE(thePanel().IsSiteChanged());
}

TEST_F(CellTest, MemoryMapAndBatchRecorderFollowEdits) {
    Open(0);
    struct Map : MemoryMapView {
        bool IsVisible() const override { return true; }
        void UpdateBytes(std::uint32_t address, std::uint32_t count) override { updates.push_back({address, count}); }
        void FillGrid() override { ++fills; }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> updates;
        int fills = 0;
    } map;
    struct Batch : BatchChangeRecorder {
        void AddChangeLine(const std::string& table, const std::string& column, const std::string& record,
                           const std::string& value) override {
            lines.push_back(table + "/" + column + "/" + record + "/" + value);
        }
        std::vector<std::string> lines;
    } batch;
    auto& hooks = site.test.context().app().m_siteHooks;
    // The hooks get bare pointers to objects local to this test and are cleared again on its last
    // lines. The checks in between are EXPECT and not ASSERT, since an early return would leave
    // the pointers behind.
    hooks.memoryMap = &map;
    hooks.batchRecorder = &batch;
    Settings().SetValue(0, 3, "Desk");
    thePanel().SetCellValue(&Settings(), 0, 3, false);
    // One update covers the whole 13-byte field, not just the four letters of "Desk".
    EXPECT_EQ(map.updates, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x130, 13}}));
    EXPECT_TRUE(batch.lines.empty());
    // The same edit is made with and without this bit; a line is recorded only while it is set.
    site.test.context().app().commandBusyMask = CPanel::kBatchRecording;
    thePanel().SetCellValue(&Settings(), 0, 3, false);
    // The record part is the row number, 0 for the single row of this table.
    EXPECT_EQ(batch.lines, std::vector<std::string>{"Settings/Label/0/Desk"});
    thePanel().RebuildImage(-1);
    EXPECT_EQ(map.fills, 1);
    hooks.memoryMap = nullptr;
    hooks.batchRecorder = nullptr;
}

// Bit fields holding a number of their own (not an option) beside an option
// bit field in one byte.
std::string NumberBitsModel() {
    // In the byte at 0x300, Two has bits 0 and 1, Four has bits 2 to 5 and Flag has bit 7. In the
    // byte at 0x301, Plain has bits 0 to 2 and Hex has bits 4 to 7. Bits 6 and 3 belong to no
    // column.
    return "model: name = Numbers; type = 0; subtype = 4; template = Numbers.tvx\n"
           "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
           "column: name = Two; type = panel-value; kind = bits|digit; address = 0x300; bits = 2; offset = 0\n"
           "column: name = Four; type = panel-value; kind = bits|digit; address = 0x300; bits = 4; offset = 2\n"
           "column: name = Flag; type = option-list; kind = bits; address = 0x300; bits = 1; offset = 7; options = "
           "Off@0|On@1\n"
           "column: name = Hex; type = panel-value; kind = bits|hex-display; address = 0x301; bits = 4; offset = 4\n"
           "column: name = Plain; type = panel-value; kind = bits; address = 0x301; bits = 3; offset = 0\n";
}

TEST_F(CellTest, NumberBitFieldsReadTheirValueBackAndKeepItThroughARebuild) {
    OpenModel(NumberBitsModel());
    MemoryImage& image = thePanel().Image();
    // The byte is 0xA6 and the next one 0xC5. The bits that belong to no column are zero in both,
    // so a rebuild from the cells can give back exactly the same bytes.
    image.Write(0x300, {0x80 | (9 << 2) | 2});  // Flag on, Four 9, Two 2
    image.Write(0x301, {(0xC << 4) | 5});       // Hex C, Plain 5
    thePanel().LoadTableFromImage(true, &Settings(), false);
    const std::vector<std::string> shown = {Settings().GetValue(0, 0), Settings().GetValue(0, 1),
                                            Settings().GetValue(0, 2), Settings().GetValue(0, 3),
                                            Settings().GetValue(0, 4)};
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "9", "On", "C", "5"}));
    // The image rebuilt from the tables holds the panel's values again.
    thePanel().RebuildImage(-1);
    EXPECT_EQ(Image(0x300, 2), (std::vector<std::uint8_t>{0x80 | (9 << 2) | 2, (0xC << 4) | 5}));
}

TEST_F(CellTest, ANumberInABitFieldIsStoredWholeOrRefused) {
    OpenModel(NumberBitsModel());
    thePanel().SetSessionFlags(CPanel::kLoggedIn);
    struct Case {
        int column;
        const char* text;
        int stored;  // the value in the bits; -1: refused, the byte as it was
    };
    // Four holds 0 to 15, so 16 is refused, and 123 is not shortened to something that fits.
    // Blanks around a number are ignored. Hex reads its text in base 16: "c" is 12, while "10" is
    // 16 and needs a fifth bit. An empty text is stored as 0.
    const Case cases[] = {
        {1, "12", 12}, {1, "15", 15}, {1, " 7 ", 7}, {1, "16", -1}, {1, "123", -1}, {1, "1A", -1}, {1, "-1", -1},
        {0, "3", 3},   {0, "12", -1}, {3, "c", 12},  {3, "F", 15},  {3, "10", -1},  {4, "", 0},    {4, "8", -1},
    };
    const std::uint8_t before[] = {0x80 | (9 << 2) | 2, (0xC << 4) | 5};
    for (const Case& c : cases) {
        // Both bytes are put back and loaded before each case, so an earlier stored value cannot
        // affect the next one.
        thePanel().Image().Write(0x300, {before[0]});
        thePanel().Image().Write(0x301, {before[1]});
        thePanel().LoadTableFromImage(true, &Settings(), false);
        memory.messages.clear();
        site.test.presenter.shown.clear();
        Settings().SetValue(0, c.column, c.text);
        const bool stored = thePanel().SetCellValue(&Settings(), 0, c.column, true);
        const std::uint32_t address = c.column < 3 ? 0x300 : 0x301;
        const std::uint8_t mask = Settings().GetFieldState(0, c.column);
        // Finds the offset of the field as the lowest set bit of its mask: 0x3C for Four gives 2.
        // The mask must not be zero, or the search would find no end.
        int shift = 0;
        while (!(mask & (1 << shift))) ++shift;
        const std::uint8_t old = before[address - 0x300];
        if (c.stored < 0) {
            EXPECT_FALSE(stored) << c.text;
            EXPECT_EQ(thePanel().Image().Byte(address), old) << c.text;
            EXPECT_TRUE(memory.messages.empty()) << c.text;
            EXPECT_EQ(CountShown(site.test.presenter, 36250), 1) << c.text;
            // The cell shows what the panel holds.
            EXPECT_EQ(Settings().GetValue(0, c.column), (c.column == 3 ? platform::format("%X", (old & mask) >> shift)
                                                                       : std::to_string((old & mask) >> shift)))
                << c.text;
        } else {
            EXPECT_TRUE(stored) << c.text;
            // For "12" in Four, 0xA6 without the mask 0x3C is 0x82, and 12 shifted by 2 is 0x30,
            // which gives 0xB2. Two and Flag keep their bits.
            EXPECT_EQ(thePanel().Image().Byte(address), (old & ~mask) | (c.stored << shift)) << c.text;
            EXPECT_EQ(CountShown(site.test.presenter, 36250), 0) << c.text;
            ASSERT_EQ(memory.messages.size(), 1u) << c.text;
            EXPECT_EQ(memory.messages[0].command, panel_op::MaskedWrite) << c.text;
        }
    }
}

TEST_F(CellTest, EveryRowOfASharedByteReadsItsOwnBit) {
    OpenModel(
        "model: name = Days; type = 0; subtype = 4; template = Days.tvx\n"
        "table: id = 12; name = Days; flags = multi; kind = 12; rows = 4\n"
        "column: name = #; type = row-number\n"
        "column: name = Armed; type = option-list; kind = bits|shared-byte; address = 0x310; bits = 1; offset = 2; "
        "options = No@0|Yes@1\n");
    // The Armed column has no step, so its rows share one address and each row moves one bit up
    // from the offset: row 0 is bit 2 and row 3 is bit 5.
    CTableDef& days = site.Table(12);
    days.SetValue(2, 1, "Yes");
    ASSERT_TRUE(thePanel().SetCellValue(&days, 2, 1, false));
    EXPECT_EQ(thePanel().Image().Byte(0x310), 1 << 4);
    thePanel().Image().Write(0x310, {static_cast<std::uint8_t>(thePanel().Image().Byte(0x310) | 1 << 3)});  // row 1, as the panel holds it
    thePanel().LoadTableFromImage(true, &days, false);
    EXPECT_EQ(days.GetValue(0, 1), "No");
    EXPECT_EQ(days.GetValue(1, 1), "Yes");
    EXPECT_EQ(days.GetValue(2, 1), "Yes");
    EXPECT_EQ(days.GetValue(3, 1), "No");
    // The panel's own masked write of row 3's bit lands in row 3.
    ASSERT_TRUE(thePanel().LoadCellAtAddress(0x310, {1 << 5, 1 << 5}));
    // The bytes passed in were the value and the mask, both 1 << 5, so bit 5 alone was reported.
    // Row 0 has to stay as it was.
    EXPECT_EQ(days.GetValue(3, 1), "Yes");
    EXPECT_EQ(days.GetValue(0, 1), "No");
}

TEST_F(CellTest, TimeStampCellsWriteWhatTheyRead) {
    Open(7);
    const std::uint32_t stamp = 1766567730;  // 2025-12-24 09:15:30 UTC
    for (int i = 0; i < 4; ++i) thePanel().Image().Write(0x190 + i, {static_cast<std::uint8_t>(stamp >> (8 * i))});
    thePanel().LoadTableFromImage(true, &Settings(), false);
    // Puts the four bytes together low byte first, the reverse of the loop that wrote them.
    auto stamp_in_image = [&] {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(thePanel().Image().Byte(0x190 + i)) << (8 * i);
        return value;
    };
    // A new date keeps the time of day, a new time keeps the date.
    Settings().SetValue(0, 12, "01-15-2026");
    ASSERT_TRUE(thePanel().SetCellValue(&Settings(), 0, 12, false));
    // The new stamp is exactly 22 days, or 1900800 seconds, after the old one, so the time of day
    // is untouched.
    EXPECT_EQ(stamp_in_image(), 1768468530u);  // 2026-01-15 09:15:30 UTC
    Settings().SetValue(0, 13, "10:20:05 PM");
    ASSERT_TRUE(thePanel().SetCellValue(&Settings(), 0, 13, false));
    // The date part stays at 1768435200 and the time of day becomes 80405 seconds, which is
    // 22:20:05.
    EXPECT_EQ(stamp_in_image(), 1768515605u);  // 2026-01-15 22:20:05 UTC
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 12), "01-15-2026");
    EXPECT_EQ(Settings().GetValue(0, 13), "10:20:05 PM");
    // A text that is no date leaves the stamp as it is.
    Settings().SetValue(0, 12, "soon");
    thePanel().SetCellValue(&Settings(), 0, 12, false);
    EXPECT_EQ(stamp_in_image(), 1768515605u);
}

TEST_F(CellTest, DeviceNumbersGoBackIntoTheirWord) {
    OpenModel(
        "model: name = Devices; type = 7; subtype = 3; template = Devices.tvx\n"
        "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 3\n"
        "column: name = #; type = row-number\n"
        "column: name = Sub Type; type = option-list; address = 0x602; bits = 8; step = 10; "
        "options = N/A@0|Gas@23|Wired@254\n"
        "column: name = Device number; type = panel-value; kind = hex-word; address = 0x600; bits = 16; step = 10\n");
    CTableDef& zones = site.Table(13);
    MemoryImage& image = thePanel().Image();
    // Rows are 10 bytes apart, so this is 0x60A. The word is 0xF234: its low 13 bits are the code
    // 0x1234, or 4660, and the upper three bits are not part of the number shown.
    image.Write(0x600 + 10, {0x34});  // code 0x1234 under three bits of its own
    image.Write(0x601 + 10, {0xF2});
    image.Write(0x602 + 10, {23});
    image.Write(0x600 + 20, {0x7F});  // wired: the code is the low byte alone
    image.Write(0x601 + 20, {0x01});
    image.Write(0x602 + 20, {254});
    // Reading the number depends on the row's Sub Type: row 1 takes 13 bits of the word, and row
    // 2, which is wired, takes the low byte, so its 0x01 above 0x7F is not shown.
    thePanel().LoadTableFromImage(true, &zones, false);
    ASSERT_EQ(zones.GetValue(1, 2), "230 - 4660");
    ASSERT_EQ(zones.GetValue(2, 2), "050 - 0127");

    // The image rebuilt from the tables holds the codes that were read.
    thePanel().RebuildImage(-1);
    // The rebuild knows just what the cells say, so the three upper bits of 0xF2 are gone and 0x12
    // is left. In the wired row the high byte becomes 0 for the same reason.
    EXPECT_EQ(Image(0x60A, 3), (std::vector<std::uint8_t>{0x34, 0x12, 23}));
    EXPECT_EQ(Image(0x614, 3), (std::vector<std::uint8_t>{0x7F, 0x00, 254}));
    thePanel().LoadTableFromImage(true, &zones, false);
    EXPECT_EQ(zones.GetValue(1, 2), "230 - 4660");
    EXPECT_EQ(zones.GetValue(2, 2), "050 - 0127");

    // A new code keeps the bits of the word that the text does not show.
    image.Write(0x601 + 10, {0xF2});
    image.Write(0x601 + 20, {0xAB});
    zones.SetValue(1, 2, "230 - 0005");
    zones.SetValue(2, 2, "050 - 0200");
    ASSERT_TRUE(thePanel().SetCellValue(&zones, 1, 2, false));
    ASSERT_TRUE(thePanel().SetCellValue(&zones, 2, 2, false));
    // A single edit works on the word already in the image: code 5 gives the low byte 0x05, and
    // the upper three bits of 0xF2 remain as 0xE0.
    EXPECT_EQ(Image(0x60A, 2), (std::vector<std::uint8_t>{0x05, 0xE0}));
    // For the wired row just the low byte is replaced, so 0xAB stays whole.
    EXPECT_EQ(Image(0x614, 2), (std::vector<std::uint8_t>{200, 0xAB}));
}

TEST_F(CellTest, DigitsOneAByteReadBackAsWritten) {
    OpenModel(
        "model: name = Digits; type = 0; subtype = 4; template = Digits.tvx\n"
        "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
        "column: name = Digit; type = panel-value; kind = digit; address = 0x400; bits = 8\n"
        "column: name = Dial; type = panel-value; kind = dial-digits; address = 0x401; bits = 32\n"
        "column: name = Hex; type = panel-value; kind = hex-digits; address = 0x405; bits = 32\n"
        "column: name = Phone; type = panel-value; kind = variable-length; address = 0x410; bits = 64\n"
        "column: name = Symbols; type = panel-value; kind = dial-digits|dial-symbols|variable-length; "
        "address = 0x420; bits = 64\n");
    struct Case {
        int column;
        const char* text;
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
        const char* read;
    };
    // One byte holds one digit, with codes of their own for signs: + is 0xFB, * is 0xFA and # is
    // 0xF3. The variable-length columns close with 0xFF and fill up with zeros, so an empty text
    // reads back empty. The fixed ones fill their width and need no end mark.
    const Case cases[] = {
        {0, "7", 0x400, {7}, "7"},
        {1, "0429", 0x401, {0, 4, 2, 9}, "0429"},
        {2, "1a2B", 0x405, {1, 10, 2, 11}, "1A2B"},
        {3, "+123", 0x410, {0xFB, 1, 2, 3, 0xFF, 0, 0, 0}, "+123"},
        {3, "", 0x410, {0xFF, 0, 0, 0, 0, 0, 0, 0}, ""},
        {4, "12*#", 0x420, {1, 2, 0xFA, 0xF3, 0xFF, 0, 0, 0}, "12*#"},
        {4, "9F", 0x420, {9, 15, 0xFF, 0, 0, 0, 0, 0}, "9F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(c.column, c.text), c.read) << c.text;
        EXPECT_EQ(Image(c.address, c.bytes.size()), c.bytes) << c.text;
    }
    // A byte that no text writes ends the digits.
    thePanel().Image().Write(0x403, {0xC0});
    thePanel().LoadTableFromImage(true, &Settings(), false);
    // 0x403 is the third digit of Dial, which still held 0, 4, 2, 9 from the case above, so the
    // two digits before it are left.
    EXPECT_EQ(Settings().GetValue(0, 1), "04");
}

TEST_F(CellTest, WordOptionsOnNewerModelsReadBothTheirBytes) {
    OpenModel(
        "model: name = Options; type = 7; subtype = 4; template = Options.tvx\n"
        "table: id = 4; name = Settings; flags = single; kind = 4; rows = 1\n"
        "column: name = Word; type = option-list; address = 0x500; bits = 16; options = Low@1|High@300\n"
        "column: name = Flagged; type = option-list; kind = word-option; address = 0x502; bits = 16; "
        "options = Low@1|High@300\n"
        "column: name = Byte; type = option-list; address = 0x504; bits = 8; options = Off@0|On@1\n"
        "column: name = Place; type = option-list; address = 0x506; bits = 16; options = Hall|Den|Loft\n");
    struct Case {
        int column;
        const char* text;
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };
    // Column 0 has no word-option kind, yet on this model its 16 bits hold 300 as 0x2C, 0x01, the
    // same as column 1. Storing Low after High shows that the high byte is cleared again, and
    // Loft, kept by its position 2, fills both bytes too.
    const Case cases[] = {
        {0, "High", 0x500, {0x2C, 0x01}}, {0, "Low", 0x500, {0x01, 0x00}},  {1, "High", 0x502, {0x2C, 0x01}},
        {2, "On", 0x504, {0x01}},         {3, "Loft", 0x506, {0x02, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(c.column, c.text), c.text) << c.text;
        EXPECT_EQ(Image(c.address, c.bytes.size()), c.bytes) << c.text;
    }
}

TEST_F(CellTest, UnsetTimeStampsReadEmptyAndStayUnset) {
    Open(7);
    for (int i = 0; i < 4; ++i) thePanel().Image().Write(0x190 + i, {0xFF});
    // Both cells start with texts, so that the empty ones expected below must come from the load.
    Settings().SetValue(0, 12, "12-24-2025");
    Settings().SetValue(0, 13, "09:15:30 AM");
    thePanel().LoadTableFromImage(true, &Settings(), false);
    EXPECT_EQ(Settings().GetValue(0, 12), "");
    EXPECT_EQ(Settings().GetValue(0, 13), "");
    // Rebuilt from the tables, the stamp is unset again.
    thePanel().RebuildImage(-1);
    // With both cells empty the rebuild has to write FF bytes; zeros would read back as a date in
    // 1970.
    EXPECT_EQ(Image(0x190, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // An empty text of either cell unsets a stamp that was set.
    for (int column : {12, 13}) {
        const std::uint32_t stamp = 1766567730;  // 2025-12-24 09:15:30 UTC
        // The stamp is set again on each pass, because the first one leaves it unset and the
        // second would then prove nothing.
        for (int i = 0; i < 4; ++i) thePanel().Image().Write(0x190 + i, {static_cast<std::uint8_t>(stamp >> (8 * i))});
        Settings().SetValue(0, column, "");
        ASSERT_TRUE(thePanel().SetCellValue(&Settings(), 0, column, false));
        EXPECT_EQ(Image(0x190, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF})) << column;
    }
}
