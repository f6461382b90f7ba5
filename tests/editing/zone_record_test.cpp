// The zone record dialog's controller: the one-row fill (zone references
// and zone names, read-only or editable, older models left unfilled), an
// edit stored at once, and on a simulated newer panel the device's light:
// started when the record opens, stopped when the controller ends, for
// every device type it was started for (a repeater, type 0, included),
// never for a keyfob.

#include <gtest/gtest.h>

#include <algorithm>

#include "editing/main_table.h"
#include "editing/device_indicator.h"
#include "editing/zone_record.h"
#include "enrollment_responder.h"
#include "frame_windows_stub.h"
#include "linked_panel.h"
#include "model/app_services.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "protocol/enrollment_bridge.h"
#include "shell/main_frame.h"
#include "site_fixture.h"

namespace {

// A newer model whose device settings hold a zone reference (link code 1)
// and the record's zone name (link code 2).
std::string RecordModel(int type) {
    // The model type decides whether the record dialog fills itself: the tests use 7 for a filled
    // one and 5 for one left empty. The hidden column stands last, so for the other five columns
    // the shown position equals the table's column number.
    return "model: name = Record; type = " + std::to_string(type) +
           "; subtype = 3; template = Record.tvx\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Account number; type = panel-value\n"
           "table: id = 5; name = Zone names; flags = multi; kind = 5; rows = 6\n"
           "column: name = #; type = row-number\n"
           "column: name = Zone; type = panel-value\n"
           "column: name = Location; type = option-list; options = Porch@0|Cellar@1|Loft@2\n"
           "table: id = 35; name = Contact; flags = multi; word2 = 1; kind = 29; rows = 6\n"
           "column: name = #; type = row-number\n"
           "column: name = Follows; type = panel-value; sub-kind = 1\n"
           "column: name = Name; type = panel-value; sub-kind = 2\n"
           "column: name = Chime; type = option-list; options = Off@0|On@1\n"
           "column: name = Seen; type = date\n"
           "column: name = Kept; type = hidden\n";
}

// Works on a site alone, without a linked panel. Rooms are named after their row, so a test can
// tell from the text which zone a cell was filled from.
class RecordFill : public ::testing::Test {
protected:
    void Open(int type) {
        site.WriteModel("record", RecordModel(type));
        site.Open("record");
        CTableDef& names = site.Table(5);
        // Row r holds zone r + 1, so zone 5 is row 4 and reads "Room 5".
        for (int r = 0; r < names.GetRowCount(); ++r) names.SetValue(r, 2, "Room " + std::to_string(r + 1));
    }
    // The record's table, index, title and read-only state are set before OnInitDialog, which does
    // the filling. The last constructor argument replaces the system beep with a counter.
    std::unique_ptr<ZoneRecord> Make(int record, bool read_only) {
        AppContext& context = site.test.context();
        CService& service = context.service();
        auto dialog = std::make_unique<ZoneRecord>(context.panel(), context.app(), service, service, service,
                                                   context.services().texts, [this](int, int) { ++beeps; });
        dialog->recordTable = &site.Table(35);
        dialog->recordIndex = record;
        dialog->titleText = "Contact 3";
        dialog->readOnly = read_only;
        dialog->OnInitDialog();
        return dialog;
    }
    SiteFixture site;
    int beeps = 0;
};

TEST_F(RecordFill, ShowsTheHeadingsAndTheRecordWithItsZoneReferenceAndName) {
    Open(7);
    // A reference is stored in several forms, and the zone number alone counts. "Z05: old name"
    // and " 5" both give zone 5 with its present name, so an outdated name is replaced; "0" and an
    // empty cell both mean no zone.
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"Z05: old name", "Z05: Room 5"}, {" 5", "Z05: Room 5"}, {"0", "None"}, {"", "None"}};
    for (const Case& c : cases) {
        site.Table(35).SetValue(2, 1, c.stored);
        auto dialog = Make(2, true);
        ASSERT_TRUE(dialog->IsFilled());
        EXPECT_EQ(dialog->Caption(), "Contact 3");
        EXPECT_EQ(dialog->LeadingColumns(), 1);
        // Records are numbered from 1 for the operator, so index 2 shows as 3.
        EXPECT_EQ(dialog->RecordNumberText(), "3");
        EXPECT_EQ(dialog->Headings(), (std::vector<std::string>{"#", "Follows", "Name", "Chime", "Seen"}));
        EXPECT_EQ(dialog->Cells()[1], c.shown) << c.stored;
        // Filling also writes the refreshed text back into the table, even for a read-only record.
        EXPECT_EQ(site.Table(35).GetValue(2, 1), c.shown);
        // This column follows the record itself and not the reference: index 2 is zone 3, whatever
        // zone column 1 names.
        EXPECT_EQ(dialog->Cells()[2], "Room 3");
        // The option list gets a drop-down, the zone reference does not.
        EXPECT_TRUE(dialog->HasDropDown(3));
        EXPECT_FALSE(dialog->HasDropDown(1));
    }
}

TEST_F(RecordFill, AnOlderModelLeavesTheDialogUnfilled) {
    Open(5);
    auto dialog = Make(0, false);
    EXPECT_FALSE(dialog->IsFilled());
    EXPECT_TRUE(dialog->Headings().empty());
    // The record is not read-only here, so it is the missing fill that keeps the editor from
    // opening.
    dialog->BeginEdit(3);
    EXPECT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::None);
}

TEST_F(RecordFill, AReadOnlyRecordOpensNoEditor) {
    Open(7);
    auto dialog = Make(1, true);
    // Goes through all five shown columns, among them the option list and the date, which do open
    // an editor in an editable record.
    for (int shown = 0; shown < 5; ++shown) {
        dialog->BeginEdit(shown);
        EXPECT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::None) << shown;
    }
}

TEST_F(RecordFill, AChoiceIsStoredAtOnceAndARefusedDateKeepsTheOldOne) {
    Open(7);
    // Opening and naming the rooms has changed the document; the flag is cleared so that the check
    // below sees the edit alone.
    site.Document().SetModifiedFlag(false);
    auto dialog = Make(1, false);
    dialog->BeginEdit(3);
    ASSERT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::List);
    EXPECT_EQ(dialog->CurrentEditor().options, (std::vector<std::string>{"Off", "On"}));
    // Option 1 is "On". Committing writes the table, refreshes the cell and closes the editor,
    // with no separate save step.
    EXPECT_TRUE(dialog->CommitChoice(1));
    EXPECT_EQ(site.Table(35).GetValue(1, 3), "On");
    EXPECT_EQ(dialog->Cells()[3], "On");
    EXPECT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::None);
    EXPECT_TRUE(site.Document().IsModified());

    const std::string date = site.Table(35).GetValue(1, 4);
    dialog->BeginEdit(4);
    ASSERT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::Text);
    // A text that is no date is refused with one beep, and the table keeps its value.
    EXPECT_FALSE(dialog->CommitText("no date"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(site.Table(35).GetValue(1, 4), date);
    // The editor stays on the typed text until the operator moves on.
    EXPECT_EQ(dialog->CurrentEditor().text, "no date");
    // Moving on gives up the refused text: the editor closes and the old date stands.
    dialog->CommitPending();
    EXPECT_EQ(dialog->CurrentEditor().kind, ZoneRecord::EditorKind::None);
    EXPECT_EQ(site.Table(35).GetValue(1, 4), date);
}

// ---- The device's light on a newer panel ----

class RecordIndicator : public ::testing::Test {
public:
    // The members are public because the window class inside the last test calls Idle and Blinking
    // through a reference to this fixture.
    RecordIndicator() : p(true, 3) {}
    void SetUp() override {
        // Must be set before LogIn, which reads it to set up the enrolled devices.
        App().m_loginOptions.initEnrollDevsOnLogin = true;
        panelsim::EnrollmentPanelData& data = Enrollment().data();
        data.code1 = 0x55;
        data.code2 = 0x55;
        ASSERT_TRUE(p.LogIn());
        ASSERT_EQ(p.session.RequestProtocolVersion(), 1);
        // The protocol version arrives in a later answer, so the loop has to run until it is
        // known. The light tests depend on its being 3.
        ASSERT_TRUE(p.loop.runUntil([this] { return App().panelProtocolVersion == 3; }, 60000));
        p.session.RequestVersionAndState();
        ASSERT_TRUE(Idle());
    }
    CTarvApp& App() { return p.site.test.context().app(); }
    panelsim::EnrollmentResponder& Enrollment() { return *p.panel->enrollment(); }
    // Waits until neither an enrollment command nor an ordinary panel command is running, and
    // returns false if that does not happen within the limit. Light commands run in the
    // background, so tests call this before they look at what the panel received.
    bool Idle() {
        return p.loop.runUntil([this] { return !is_command_in_progress() && App().commandBusyMask == 0; }, 600000);
    }
    // Shows the table first and then opens the record on it. The record is read-only, which does
    // not keep the light from starting. The light lasts as long as the returned controller, so
    // resetting the pointer ends it.
    std::unique_ptr<ZoneRecord> Open(int table_id, int record) {
        AppContext& context = p.site.test.context();
        p.Show(table_id);
        auto dialog = std::make_unique<ZoneRecord>(context.panel(), context.app(), context.service(), context.service(),
                                                   context.service(), context.services().texts);
        dialog->recordTable = p.site.Document().GetTableById(table_id);
        dialog->recordIndex = record;
        dialog->readOnly = true;
        dialog->OnInitDialog();
        return dialog;
    }
    // The light commands the panel received: type, device type, index.
    std::vector<std::tuple<int, std::uint32_t, std::uint16_t>> LightCommands() {
        // Gives the whole history since the fixture was built, in order of arrival. A test that
        // looks at one step has to remember the count before it.
        std::vector<std::tuple<int, std::uint32_t, std::uint16_t>> found;
        for (const auto& request : Enrollment().commands_started())
            if (request.type == cmd_start_led_blinking || request.type == cmd_stop_led_blinking)
                found.emplace_back(request.type, request.device_type, request.device_index);
        return found;
    }
    bool Blinking(std::uint8_t type, std::uint16_t index) {
        // at() throws for a device the simulated panel does not have, so a wrong type or index
        // fails the test instead of reading as a light that is off.
        return Enrollment().data().devices.at({type, index}).led_blinking;
    }
    LinkedPanel p;
};

TEST_F(RecordIndicator, AZoneBlinksFromOpeningUntilTheRecordEnds) {
    auto dialog = Open(13, 0);
    ASSERT_TRUE(dialog->IsFilled());
    // Tells that the light was asked for; whether the panel really blinks is known only after the
    // commands have run.
    EXPECT_TRUE(dialog->IndicatorOn());
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Blinking(panelsim::kZone, 0));
    // Destroying the controller is what sends the stop command.
    dialog.reset();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Blinking(panelsim::kZone, 0));
    using T = std::tuple<int, std::uint32_t, std::uint16_t>;
    // Record 0 of table 13 is device type 3, index 0, and the stop must name the same device as
    // the start.
    EXPECT_EQ(LightCommands(), (std::vector<T>{T{cmd_start_led_blinking, 3, 0}, T{cmd_stop_led_blinking, 3, 0}}));
}

TEST_F(RecordIndicator, AKeyfobRecordStartsNoLight) {
    // Opened and closed like the zone above, so the empty command list shows that neither step
    // sent anything.
    auto dialog = Open(6, 2);
    EXPECT_FALSE(dialog->IndicatorOn());
    dialog.reset();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(LightCommands().empty());
}

TEST_F(RecordIndicator, EveryLightStartedIsStoppedOnceAndNoOtherIs) {
    // The panel's device data decide; a repeater (type 0) is stopped too.
    CDeviceData& devices = p.session.GetDeviceData();
    devices.AddEnrolled(0, 1);
    // The device is added on both sides: the session's data decide whether a light is started, and
    // the simulated panel needs the device to carry it out.
    Enrollment().data().devices[panelsim::DeviceId{0, 1}] = panelsim::SimDevice{};
    // Removed from the session's data, so index 7 gets no light although index 0 of the same type
    // does.
    devices.RemoveEnrolled(3, 7);
    struct Case {
        int type;
        int index;
        bool started;
    } cases[] = {{0, 1, true}, {3, 0, true}, {3, 7, false}, {5, 2, false}};
    for (const Case& c : cases) {
        // The list keeps growing over the cases: the first started light takes it from 0 to 2, the
        // second from 2 to 4. The new commands are those from this position on.
        const std::size_t before = LightCommands().size();
        {
            DeviceIndicator light(p.session, c.type, c.index);
            EXPECT_EQ(light.Started(), c.started) << c.type << "/" << c.index;
            ASSERT_TRUE(Idle());
            // Stopped by hand first, so that the destructor finds the light already off. Two
            // commands in all prove that it sends no second stop.
            light.Stop();
            ASSERT_TRUE(Idle());
        }  // a second stop at the end sends nothing
        ASSERT_TRUE(Idle());
        const auto commands = LightCommands();
        ASSERT_EQ(commands.size() - before, c.started ? 2u : 0u) << c.type << "/" << c.index;
        if (!c.started) continue;
        EXPECT_EQ(std::get<0>(commands[before]), cmd_start_led_blinking);
        EXPECT_EQ(std::get<0>(commands[before + 1]), cmd_stop_led_blinking);
        // The type must survive until the stop. For the repeater it is 0, which must not be taken
        // for no device.
        EXPECT_EQ(std::get<1>(commands[before + 1]), static_cast<std::uint32_t>(c.type));
    }
}

// The grid's device cells reach the record through the main window: the
// light is on while the window runs and off once it has closed, whichever
// way it was closed.
TEST_F(RecordIndicator, TheMainWindowShowsTheRecordWithTheLightOnWhileItIsOpen) {
    // Records what the controller shows while the window would be open. The values are copied
    // because the record is gone once the frame's call returns.
    class Windows : public FrameWindowsStub {
    public:
        explicit Windows(RecordIndicator& test) : m_test(test) {}
        void RunZoneRecord(ZoneRecord& record) override {
            ++shown;
            filled = record.IsFilled();
            readOnly = record.readOnly;
            caption = record.Caption();
            lightOn = record.IndicatorOn();
            // Runs the loop inside the window call, so that the start command reaches the panel
            // before the light is looked at.
            EXPECT_TRUE(m_test.Idle());
            blinkingWhileOpen = m_test.Blinking(panelsim::kZone, 1);
        }
        int shown = 0;
        bool filled = false;
        bool readOnly = false;
        bool lightOn = false;
        bool blinkingWhileOpen = false;
        std::string caption;

    private:
        RecordIndicator& m_test;
    } windows(*this);
    CMainFrame frame(p.loop, MainFrameServicesOf(p.site.test.context()));
    frame.SetWindows(&windows);
    // The grid stands in the site's views: the frame here has no window.
    App().m_siteHooks.views = &p.site.views;
    p.Show(13);
    frame.ShowZoneRecord(*p.site.Document().GetTableById(13), 1, "Zone 02", false);
    frame.SetWindows(nullptr);
    EXPECT_EQ(windows.shown, 1);
    EXPECT_TRUE(windows.filled);
    // The false given as the last argument above arrives here as a read-only record.
    EXPECT_TRUE(windows.readOnly);
    EXPECT_EQ(windows.caption, "Zone 02");
    EXPECT_TRUE(windows.lightOn);
    EXPECT_TRUE(windows.blinkingWhileOpen);
    // The stop was sent when the record closed but may still be on its way, so the loop runs
    // before the light is checked.
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Blinking(panelsim::kZone, 1));
}

}  // namespace
