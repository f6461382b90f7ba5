// The panel session's writers of query results into the site's tables.

#include <gtest/gtest.h>

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel_lookups.h"
#include "protocol_fixture.h"

namespace {

// An older panel: the "Enrolled" column tells which devices are there.
class OlderSite : public ProtocolSite {
public:
    // Row 0 of table 13 becomes the zone that is not enrolled, rows 1 and 2 the enrolled ones. The
    // tests below lean on these three rows, also when they write to table 48, where row n stands
    // for the same zone as row n of table 13.
    OlderSite() : ProtocolSite(2) {
        SetCell(13, 0, "Enrolled", "Unregistered");
        SetCell(13, 1, "Enrolled", "Enrolled");
        SetCell(13, 2, "Enrolled", "Enrolled");
    }
};

}  // namespace

// The text of a cell comes either from the caller or from the result number. With an empty text,
// result 5 supplies the wording itself, while "Not Tested" and "Tested" are shown as passed in and
// the number only picks the colour: palette entry 11 for 0 and entry 8 for 1.
TEST(PanelDiagnostics, DiagnosticResults) {
    OlderSite site;
    site.panel.ShowDiagnosticResult(13, 1, "", 12, "Now RSSI");
    EXPECT_EQ(site.Cell(13, 1, "Now RSSI"), "");  // beyond the results
    site.panel.ShowDiagnosticResult(13, 1, "", 5, "24H RSSI");
    EXPECT_EQ(site.Cell(13, 1, "24H RSSI"), "No Connnection");
    site.panel.ShowDiagnosticResult(13, 1, "Not Tested", 0, "Walk Test");
    EXPECT_EQ(site.Cell(13, 1, "Walk Test"), "Not Tested");
    EXPECT_EQ(site.Colour(13, 1, "Walk Test"), site.Palette(11));
    site.panel.ShowDiagnosticResult(13, 1, "Tested", 1, "Walk Test");
    EXPECT_EQ(site.Cell(13, 1, "Walk Test"), "Tested");
    EXPECT_EQ(site.Colour(13, 1, "Walk Test"), site.Palette(8));
    EXPECT_TRUE(site.panel.IsSiteChanged());

    // The next three calls must write nothing. Table 13 has eight rows, so row 8 is one past the
    // last. Only the cell of row 0 is compared afterwards; the other two calls just have to
    // return.
    const std::string before = site.Cell(13, 0, "Walk Test");
    site.panel.ShowDiagnosticResult(13, 0, "Tested", 1, "Walk Test");  // not enrolled
    site.panel.ShowDiagnosticResult(13, 8, "Tested", 1, "Walk Test");  // no such row
    site.panel.ShowDiagnosticResult(13, 1, "Tested", 1, "Mode");       // not a diagnostic field
    EXPECT_EQ(site.Cell(13, 0, "Walk Test"), before);
}

// The mode number is turned into a text that goes both to the caller's string and to the cell.
// Enrolment is looked up in table 13 at each call, although the row written belongs to table 48.
TEST(PanelDiagnostics, DeviceModesAndChannels) {
    OlderSite site;
    std::string value;
    site.panel.ShowDeviceMode(48, 1, value, 3, "Mode");
    EXPECT_EQ(value, "Unset");
    EXPECT_EQ(site.Cell(48, 1, "Mode"), "Unset");
    EXPECT_EQ(site.Colour(48, 1, "Mode"), site.Palette(28));
    // Mode 12 has no text of its own here, so the "Unset" from mode 3 has to survive the call.
    site.panel.ShowDeviceMode(48, 1, value, 12, "Mode");
    EXPECT_EQ(site.Cell(48, 1, "Mode"), "Unset");
    site.SetCell(13, 1, "Enrolled", "Unregistered");
    site.panel.ShowDeviceMode(48, 1, value, 5, "Mode");
    EXPECT_EQ(site.Cell(48, 1, "Mode"), "Unset");  // kept, greyed
    EXPECT_EQ(site.Colour(48, 1, "Mode"), site.Palette(1));

    struct Case {
        const char* code;
        int colour;
    };
    // The codes are matched as text, not as numbers: "1" gives entry 10, but "01" falls through to
    // entry 27, just as "10" and "58" do. The cell keeps the code as it came, whatever its colour.
    // Row 2 is used because row 1 has just lost its enrolment.
    for (const Case& c : std::vector<Case>{{"0", 22},
                                           {"1", 10},
                                           {"21", 10},
                                           {"8", 17},
                                           {"9", 22},
                                           {"29", 22},
                                           {"10", 27},
                                           {"30", 18},
                                           {"44", 23},
                                           {"57", 26},
                                           {"58", 27},
                                           {"01", 27}}) {
        site.panel.ShowChannelLastMessage(48, 2, c.code, "Channel.Lst.Msg");
        EXPECT_EQ(site.Cell(48, 2, "Channel.Lst.Msg"), c.code);
        EXPECT_EQ(site.Colour(48, 2, "Channel.Lst.Msg"), site.Palette(c.colour)) << c.code;
    }
}

// Table 49 has a single row, so the row argument is ignored and row 5 still lands in row 0. The
// colour depends on the column as well as on the value: "No" gives entry 8 under "AC Failure" but
// entry 6 under "Low Battery".
TEST(PanelDiagnostics, PanelStatusRows) {
    OlderSite site;
    site.panel.UpdateStatus(49, 5, "Yes", "AC Failure");  // always row 0
    EXPECT_EQ(site.Cell(49, 0, "AC Failure"), "Yes");
    EXPECT_EQ(site.Colour(49, 0, "AC Failure"), site.Palette(9));
    site.panel.UpdateStatus(49, 0, "No", "AC Failure");
    EXPECT_EQ(site.Colour(49, 0, "AC Failure"), site.Palette(8));
    site.panel.UpdateStatus(49, 0, "No", "Low Battery");
    EXPECT_EQ(site.Colour(49, 0, "Low Battery"), site.Palette(6));
    // "NOT READY" also contains "READY", so the negative form has to win: this text gets entry 9,
    // and "DISARM,READY" gets entry 8.
    site.panel.ShowPanelStatus(49, "AWAY,NOT READY", "Status P2");
    EXPECT_EQ(site.Colour(49, 0, "Status P2"), site.Palette(9));
    site.panel.ShowPanelStatus(49, "DISARM,READY", "Status P2");
    EXPECT_EQ(site.Colour(49, 0, "Status P2"), site.Palette(8));
    site.panel.ShowPanelStatus(49, "READY", "Status1");  // no such column: the first partition's
    EXPECT_EQ(site.Cell(49, 0, "Status P1"), "READY");
    // A name that resembles none of the columns must simply be passed over; no cell is checked
    // here.
    site.panel.ShowPanelStatus(49, "x", "Nothing like it");
}

TEST(PanelDiagnostics, DeviceStatusRows) {
    OlderSite site;
    struct Case {
        const char* value;
        int colour;
    };
    // Words outside the known ones are still written and get entry 28. "repeater#2" is coloured
    // like "No", while "direct channeling" shares the colour of "other".
    for (const Case& c : std::vector<Case>{{"Yes", 9},
                                           {"Error", 9},
                                           {"Error", 9},
                                           {"No", 8},
                                           {"repeater#2", 8},
                                           {"direct channeling", 28},
                                           {"other", 28}}) {
        site.panel.UpdateStatus(48, 1, c.value, "Last Rep.");
        EXPECT_EQ(site.Cell(48, 1, "Last Rep."), c.value);
        EXPECT_EQ(site.Colour(48, 1, "Last Rep."), site.Palette(c.colour)) << c.value;
    }
    // Writing one status field also stamps the "Time" cell of the same row, which is why the
    // checks below look at a column the call never named.
    site.panel.UpdateDeviceStatus(48, 2, "Yes", "Bypass");
    EXPECT_EQ(site.Colour(48, 2, "Time"), site.Palette(8));
    // The time column shows the site's own clock form (12-hour here),
    // whatever clock the PC shows.
    ASSERT_EQ(site.panel.GetTimeDateFormat(0), 0);
    EXPECT_EQ(site.Cell(48, 2, "Time"),
              CService::FormatTimeWithSeconds(CService::LocalFields(theService().Now()), false));
    // Row 1 was written by UpdateStatus above and must not carry the stamp that row 2 has just
    // received.
    EXPECT_NE(site.Cell(48, 2, "Time"), site.Table(48).GetValue(1, site.Column(48, "Time")));

    const std::string before = site.Cell(48, 0, "Open");
    site.panel.UpdateDeviceStatus(48, 0, "Yes", "Open");  // zone 1 is not enrolled
    EXPECT_EQ(site.Cell(48, 0, "Open"), before);
    EXPECT_EQ(site.Colour(48, 0, "Open"), site.Palette(1));

    // Row 1 is enrolled, so only the table on show can be what holds this write back.
    site.Show(49);  // while the grid shows the panel status, device rows wait
    site.panel.UpdateStatus(48, 1, "Yes", "Open");
    EXPECT_NE(site.Cell(48, 1, "Open"), "Yes");
}

// Both 230 and 231 lead to 23, the value of the "Gas" option in table 13. A number without a
// matching option gives 0, and so does table 48, whose "Sub Type" column has no option list.
TEST(PanelDeviceTypes, SubTypesLabelsAndSelections) {
    ProtocolSite site;
    EXPECT_EQ(site.panel.GetSubTypeOfDeviceNumber(&site.Table(13), 231), 23);
    EXPECT_EQ(site.panel.GetSubTypeOfDeviceNumber(&site.Table(13), 230), 23);
    EXPECT_EQ(site.panel.GetSubTypeOfDeviceNumber(&site.Table(13), 999), 0);
    EXPECT_EQ(site.panel.GetSubTypeOfDeviceNumber(&site.Table(48), 100), 0);

    // Devices are stored by type and an index from 0, but collected as numbers from 1: index 1 of
    // type 2 comes out as 2, and index 3 of type 5 as 4.
    CDeviceData& devices = site.panel.GetDeviceData();
    devices.AddEnrolled(2, 0);
    devices.AddEnrolled(2, 1);
    devices.AddEnrolled(5, 0);
    devices.AddPreEnrolled(5, 3);
    int type = -1;
    std::vector<std::uint8_t> numbers;
    bool whole = false;
    EXPECT_FALSE(site.panel.CollectSelectedDevices(type, numbers, whole, true, false));  // no grid

    // Both devices of type 2 are enrolled, but only row 1 is selected, so the list holds 2 alone
    // and the flag for the whole table stays false.
    site.Show(17);  // kind 28: only the selected rows
    site.Table(17).SetRowState(1, 1);
    EXPECT_TRUE(site.panel.CollectSelectedDevices(type, numbers, whole, true, false));
    EXPECT_EQ(type, 2);
    EXPECT_FALSE(whole);
    EXPECT_EQ(numbers, (std::vector<std::uint8_t>{2}));

    // No row is selected here. The list joins the enrolled keyfob at index 0 with the pre-enrolled
    // one at index 3.
    site.Show(6);  // any other kind: every enrolled keyfob
    EXPECT_TRUE(site.panel.CollectSelectedDevices(type, numbers, whole, true, false));
    EXPECT_EQ(type, 5);
    EXPECT_TRUE(whole);
    EXPECT_EQ(numbers, (std::vector<std::uint8_t>{1, 4}));
    EXPECT_TRUE(site.panel.CurrentTableHasEnrolledDevice());
    EXPECT_TRUE(site.panel.IsDevicePreEnrolled(5, 3));

    // The numbers still hold 1 and 4 from the call before, so a refused call has to empty the list
    // as well.
    site.Show(49);
    EXPECT_FALSE(site.panel.CollectSelectedDevices(type, numbers, whole, true, false));
    EXPECT_TRUE(numbers.empty());

    // The device data stay as they were; the lower protocol version alone makes the same questions
    // answer 0 and false.
    site.test.context().app().panelProtocolVersion = 2;
    EXPECT_EQ(site.panel.GetSubTypeOfDeviceNumber(&site.Table(13), 231), 0);
    EXPECT_FALSE(site.panel.IsDevicePreEnrolled(5, 3));
}

TEST(PanelDeviceRows, PreEnrolledKeyfobCountsAndMarksFollowTheDevices) {
    ProtocolSite site;
    site.Show(6);
    EXPECT_FALSE(site.panel.CurrentTableHasEnrolledDevice());
    site.panel.GetDeviceData().AddPreEnrolled(5, 2);
    EXPECT_TRUE(site.panel.CurrentTableHasEnrolledDevice());

    // Type 3, index 1 belongs to row 1 of table 13. Its first cell is greyed beforehand so that
    // the change to entry 2 can be seen; row 0 has no device and ends up grey.
    site.panel.GetDeviceData().AddEnrolled(3, 1);
    CTableDef& zones = site.Table(13);
    zones.SetCellColor(1, 0, site.Palette(1));
    site.panel.RefreshEnrolledMarks(13);
    EXPECT_EQ(zones.GetRowStatus(1), 1);
    EXPECT_EQ(zones.GetCellColor(1, 0), site.Palette(2));
    EXPECT_EQ(zones.GetRowStatus(0), 0);
    EXPECT_EQ(zones.GetCellColor(0, 3), site.Palette(1));

    site.panel.RefreshEnrolledColumn(13);
    EXPECT_EQ(site.Cell(13, 1, "Mark"), "No");
    EXPECT_NE(site.Cell(13, 1, "Seen"), site.Cell(13, 0, "Seen"));
    EXPECT_EQ(site.Colour(13, 0, "Mark"), site.Palette(1));
    EXPECT_EQ(site.Colour(13, 0, "Seen"), site.Palette(1));
}

// A negative time is refused and leaves the caller's text alone. 1,700,000,000 seconds are 19,675
// whole days and 80,000 seconds, which is 22:13:20. Either clock or date form passes, but a shift
// to local time would not.
TEST(PanelDeviceRows, LogTimeStamps) {
    TestContext test;
    std::string text = "unchanged";
    EXPECT_FALSE(CPanel::FormatLogTime(-1, text));
    EXPECT_FALSE(CPanel::FormatLogDate(-1, text));
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(CPanel::FormatLogTime(1'700'000'000, text));  // 2023-11-14 22:13:20 UTC
    EXPECT_TRUE(text == "22:13:20" || text == "10:13:20 PM") << text;
    ASSERT_TRUE(CPanel::FormatLogDate(1'700'000'000, text));
    EXPECT_TRUE(text == "11-14-2023" || text == "14/11/2023") << text;
}

TEST(PanelRssiUpload, TablesAndRanges) {
    {
        ProtocolSite site;
        site.SetCell(13, 2, "Current RF Level", "Good");
        std::vector<std::uint32_t> addresses;
        EXPECT_EQ(site.panel.PrepareRssiUpload(&site.Table(13), addresses), 0);  // no panel memory
        // The current level moves to the last level and is blanked even though the call returns 0
        // and there is nothing to upload.
        EXPECT_EQ(site.Cell(13, 2, "Last RF Level"), "Good");
        EXPECT_EQ(site.Cell(13, 2, "Current RF Level"), " ");

        EXPECT_EQ(site.panel.PrepareRssiUpload(&site.Table(7), addresses), 1);
        ASSERT_EQ(addresses.size(), 808u);
        EXPECT_EQ(addresses.front(), 1247u);
    }
    {
        ProtocolSite site(3, "; flags = 0x45");
        std::vector<std::uint32_t> addresses;
        EXPECT_EQ(site.panel.PrepareRssiUpload(&site.Table(7), addresses), 1);
        // Three position bytes and 1000 records of eight.
        ASSERT_EQ(addresses.size(), 8003u);
        EXPECT_EQ(addresses.front(), 32773u);
    }
    {
        // The start is the same as with the flags before, 0x8005, but the range is shorter: the
        // model's flags decide how many addresses are asked for, and the time column's address
        // 0x8008 fixes where they begin.
        ProtocolSite site(3, "; flags = 0x21");
        std::vector<std::uint32_t> addresses;
        EXPECT_EQ(site.panel.PrepareRssiUpload(&site.Table(7), addresses), 1);
        ASSERT_EQ(addresses.size(), 2002u);
        EXPECT_EQ(addresses.front(), 0x8005u);  // three bytes before the first time
    }
}
