/*
 * Drives the objects that carry one received record into the program: grid cells, keypad rows,
 * device data, the message pane and the action dialog. The factory picks an object by data code,
 * SetData hands it the bytes and Update applies them, answering 0 when the record was taken and a
 * negative number when it was not. Objects from the factory work on the current panel and message
 * layer; those built directly show what happens when one is absent. Keypad output goes to whatever
 * theProtocol().currentKeypilotInterface points to, so a test sets its recorder there before
 * applying status records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/session_keypilot.h"
#include "protocol/debug_log.h"
#include "protocol/events_log.h"
#include "protocol/protocol2.h"
#include "protocol/set_cp_status_fields.h"
#include "protocol/set_diagnostic_fields.h"
#include "protocol/set_error.h"
#include "protocol/set_protocol_version.h"
#include "protocol/set_status_fields.h"
#include "protocol/set_temperature.h"
#include "protocol/update_factory.h"
#include "protocol/update_map_container.h"
#include "protocol_fixture.h"

namespace {

using enrollment::Bytes;

// The layout shared by the device codes: four bytes of type, then two of index and two of value,
// eight in all.
Bytes Device(std::uint32_t type, std::uint16_t index, std::uint16_t value) {
    return enrollment::device_record_bytes({type, index, value});
}

// As the library does: create by data code, hand the record, apply.
int Apply(int code, const Bytes& record) {
    // SetData accepts even a record that is too short, so a bad record shows only in the answer of
    // Update. The -100 for a missing object is a number that no test here expects.
    std::unique_ptr<CUpdateGui_base> update = theUpdateFactory().Create(code);
    if (!update) {
        ADD_FAILURE() << "no update object for " << code;
        return -100;
    }
    EXPECT_EQ(update->SetData(record), 0);
    return update->Update();
}

// Looks through all rows recorded so far, in any order. A row left by an earlier record can
// therefore satisfy a later check unless the recorder is emptied in between.
bool HasRow(const RecordingKeypad& keypad, int table, int row, const std::string& field, const std::string& value) {
    return std::find(keypad.rows.begin(), keypad.rows.end(), std::make_tuple(table, row, field, value)) !=
           keypad.rows.end();
}

// Keeps only the newest pane text, so a test must compare it before applying the next record.
class PaneViews : public RecordingViews {
public:
    void SetMessagePaneText(const std::string& text) override { pane = text; }
    std::string pane;
};

}  // namespace

TEST(UpdateFactory, MapsEachDataCodeToItsClass) {
    TestContext test;
    struct Expected {
        std::vector<int> codes;
        // A reference, because type_info objects cannot be copied; they live until the program
        // ends.
        const std::type_info& type;
    };
    const std::vector<Expected> map = {
        {{0, 1, 2, 5}, typeid(CSetDiagnosticFields)},
        {{3}, typeid(CSetProtocolVersion)},
        {{6}, typeid(CSetError)},
        {{36}, typeid(CSetCpStatusFields)},
        {{42, 54}, typeid(CEventsLog)},
        {{55}, typeid(CDebugLog)},
        {{29, 31, 32, 33, 37, 45}, typeid(CUpdateMapContainer)},
        {{61}, typeid(CSetTemperature)},
        {{4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 24, 25, 27, 28, 30, 46, 47, 48, 49, 50, 51, 52, 58},
         typeid(CSetStatusFields)},
    };
    int mapped = 0;
    for (const Expected& entry : map) {
        for (int code : entry.codes) {
            std::unique_ptr<CUpdateGui_base> update = theUpdateFactory().Create(code);
            ASSERT_NE(update, nullptr) << code;
            // typeid reports the derived class only for the object itself seen through its
            // polymorphic base; applied to the smart pointer it would name the pointer's type.
            const CUpdateGui_base& object = *update;
            EXPECT_EQ(typeid(object), entry.type) << code;
            EXPECT_EQ(update->dataCode, static_cast<std::uint32_t>(code));
            ++mapped;
        }
    }
    // The codes listed above are distinct and lie within -1 to 70, so equal counts prove that no
    // other code in this range has an entry. With this list both counts are 45.
    int found = 0;
    for (int code = -1; code <= 70; ++code) found += theUpdateFactory().Find(code) != nullptr;
    EXPECT_EQ(found, mapped);  // every other code gets nothing
    EXPECT_EQ(theUpdateFactory().Create(26), nullptr);
    EXPECT_EQ(theUpdateFactory().Create(66), nullptr);

    auto status = theUpdateFactory().Create(24);
    // A cast to a reference throws when the class is wrong, so the test fails here instead of
    // reading a null pointer.
    auto& fields = dynamic_cast<CSetStatusFields&>(*status);
    EXPECT_EQ(fields.m_panel, &thePanel());
    EXPECT_EQ(fields.m_layer, &theProtocol());
    EXPECT_EQ(fields.caption, "Open");
    // Before a record is set the object stands for type 14 and index 0xFFFF, the pair that the
    // enrolment result below also uses, and not for a numbered device.
    EXPECT_EQ(fields.deviceType, 14u);
    EXPECT_EQ(fields.deviceIndex, 0xFFFF);
    auto diagnostic = theUpdateFactory().Create(5);
    EXPECT_EQ(dynamic_cast<CSetDiagnosticFields&>(*diagnostic).caption, "Walk Test");
    // A diagnostic code has two captions: the first is the column in the device table, the second
    // the field name sent to the keypad.
    EXPECT_EQ(dynamic_cast<CSetDiagnosticFields&>(*diagnostic).secondCaption, "Not Updated");
    auto route = theUpdateFactory().Create(46);
    EXPECT_EQ(dynamic_cast<CSetStatusFields&>(*route).caption, "Last Rep.");
}

TEST(UpdateObjects, DeviceFactsGoIntoTheDeviceData) {
    ProtocolSite site;
    CDeviceData& devices = site.panel.GetDeviceData();
    EXPECT_EQ(Apply(29, Device(3, 2, 0)), 0);
    EXPECT_TRUE(devices.IsEnrolled(3, 2));
    // Type 3 is shown in table 13, and enrolment also marks the device's row there.
    EXPECT_EQ(site.Table(13).GetRowStatus(2), 1);
    EXPECT_EQ(Apply(29, Device(0x10005, 1, 0)), 0);  // the type's low 16 bits
    EXPECT_TRUE(devices.IsEnrolled(5, 1));

    // A value of 0 is refused and nothing is stored, so the subtype still reads 255, the answer
    // for a device without one.
    EXPECT_EQ(Apply(31, Device(3, 2, 0)), -1);
    EXPECT_EQ(devices.GetSubType(3, 2), 255);
    // Only the low byte is kept: 0x117 becomes 0x17.
    EXPECT_EQ(Apply(31, Device(3, 2, 0x117)), 0);
    EXPECT_EQ(devices.GetSubType(3, 2), 0x17);
    EXPECT_EQ(Apply(32, Device(3, 2, 0x05)), 0);
    EXPECT_EQ(devices.GetPartitions(3, 2), 0x05);

    // The value is an index into the location names. The device data and the message layer each
    // answer for the zone, so both must have received it; the same goes for the type below.
    EXPECT_EQ(Apply(33, Device(3, 0, 2)), 0);
    EXPECT_EQ(devices.GetZoneName(0), "Loft");
    EXPECT_EQ(theProtocol().GetZoneName(0), "Loft");
    EXPECT_EQ(Apply(45, Device(3, 0, 11)), 0);
    EXPECT_EQ(devices.GetSecurityTypeName(0), "Fire");
    EXPECT_EQ(theProtocol().GetZoneType(0), 11);

    EXPECT_EQ(Apply(37, Device(14, 0xFFFF, 3)), 0);  // no dialog open: still taken
    RecordingActionDialog dialog;
    site.panel.SetActionDialog(&dialog);
    EXPECT_EQ(Apply(37, Device(14, 0xFFFF, 3)), 0);
    // The panel keeps a pointer to the local dialog, so it is taken away before the results are
    // compared. They hold one entry, as the first record came before the dialog was set.
    site.panel.SetActionDialog(nullptr);
    EXPECT_EQ(dialog.results, (std::vector<std::pair<std::string, int>>{{"enrollment result 03", 3}}));

    // The object checks its own code as well: 30 belongs to the status fields in the factory, so a
    // container made with it refuses a complete record.
    CUpdateMapContainer other(30, &site.panel, &theProtocol());
    other.SetData(Device(3, 1, 1));
    EXPECT_EQ(other.Update(), -1);
    CUpdateMapContainer without_panel(29, nullptr, &theProtocol());
    without_panel.SetData(Device(3, 1, 1));
    EXPECT_EQ(without_panel.Update(), -1);
}

TEST(UpdateObjects, ProtocolVersionSwitchesTheProgram) {
    ProtocolSite site(2);
    EXPECT_EQ(Apply(3, enrollment::version_record_bytes(3)), 0);
    EXPECT_EQ(site.Cell(49, 0, "Protocol Version"), "3");
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 3);
    // Without a panel the whole update is refused, and the application's version stays at 3
    // although the record says 4.
    CSetProtocolVersion detached(3, nullptr, &theProtocol());
    detached.SetData(enrollment::version_record_bytes(4));
    EXPECT_EQ(detached.Update(), -1);
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 3);
}

TEST(UpdateObjects, DiagnosticResultsAndTemperatures) {
    ProtocolSite site;
    RecordingKeypad keypad;
    theProtocol().currentKeypilotInterface = &keypad;
    CDeviceData& devices = site.panel.GetDeviceData();
    // Diagnostic cells are written only for devices that are enrolled or pre-enrolled, so both
    // kinds are prepared here.
    devices.AddEnrolled(3, 4);
    devices.AddPreEnrolled(5, 1);

    EXPECT_EQ(Apply(5, Device(3, 4, 0)), 0);
    EXPECT_EQ(site.Cell(13, 4, "Walk Test"), "Not Tested");  // result index 0
    EXPECT_EQ(site.Colour(13, 4, "Walk Test"), site.Palette(8));
    EXPECT_TRUE(HasRow(keypad, 48, 4, "Not Updated", "No"));

    // For this code 0 is the good result. Value 1 shows "Not Updated" and leaves the row mark at
    // 0; value 0 shows "Updated" and sets the mark to 1.
    EXPECT_EQ(Apply(2, Device(3, 4, 1)), 0);
    EXPECT_EQ(site.Cell(13, 4, "Device Cfg"), "Not Updated");
    EXPECT_EQ(site.Colour(13, 4, "Device Cfg"), site.Palette(11));
    EXPECT_EQ(site.Table(13).GetRowMark(4), 0);
    EXPECT_EQ(Apply(2, Device(3, 4, 0)), 0);
    EXPECT_EQ(site.Cell(13, 4, "Device Cfg"), "Updated");
    EXPECT_EQ(site.Table(13).GetRowMark(4), 1);

    EXPECT_EQ(Apply(1, Device(5, 1, 2)), 0);  // a pre-enrolled keyfob
    EXPECT_EQ(site.Cell(6, 1, "Now RSSI"), "Strong");
    // The cell is read beforehand because the answer is 0 here too: a device that is not enrolled
    // is passed over, whereas a type without a table is answered with -1.
    const std::string untouched = site.Cell(6, 2, "Now RSSI");
    EXPECT_EQ(Apply(1, Device(5, 2, 2)), 0);  // not enrolled: nothing written
    EXPECT_EQ(site.Cell(6, 2, "Now RSSI"), untouched);
    EXPECT_EQ(Apply(0, Device(6, 0, 1)), -1);  // no device table for the type
    EXPECT_EQ(Apply(0, Device(14, 0, 1)), -1);
    EXPECT_EQ(Apply(0, Device(3, 4, 0xFFFF)), -1);

    // The text is (raw - 81) / 2 with one decimal: 60 gives -21 / 2 = -10.5 and 121 gives 20.0. At
    // 80 the whole part is zero, yet the minus sign must remain.
    for (auto [raw, text] : std::vector<std::pair<int, std::string>>{
             {81, "0.0"}, {82, "0.5"}, {80, "-0.5"}, {60, "-10.5"}, {0, "-40.5"}, {121, "20.0"}})
        EXPECT_EQ(CSetTemperature::FormatDegrees(raw), text) << raw;
    EXPECT_EQ(Apply(61, Device(9, 4, 60)), 0);  // always a zone, whatever the type says
    EXPECT_EQ(site.Cell(13, 4, "Temperature W-Test"), "-10.5");
}

TEST(UpdateObjects, ZoneStatusFields) {
    ProtocolSite site;
    RecordingKeypad keypad;
    theProtocol().currentKeypilotInterface = &keypad;
    CDeviceData& devices = site.panel.GetDeviceData();
    // The mask 0x05 has bits 0 and 2 set, which the line's text shows as P1 and P3. The zone
    // number is also shown counting from one, so index 2 reads "Zone 03".
    devices.AddPartitions(3, 2, 0x05);

    EXPECT_EQ(Apply(25, Device(3, 2, 1)), 0);
    EXPECT_TRUE(devices.IsZoneBypassed(2));
    EXPECT_TRUE(HasRow(keypad, 48, 2, "Bypass", "Yes"));
    EXPECT_EQ(Apply(25, Device(3, 3, 0)), 0);
    EXPECT_FALSE(devices.IsZoneBypassed(3));
    EXPECT_TRUE(HasRow(keypad, 48, 3, "Bypass", "No"));
    // Only the zone whose condition holds gets a line: one that is not
    // bypassed is in the status rows but not in the list.
    EXPECT_EQ(keypad.LineTexts(), (std::vector<std::string>{"Zone 03 (P1,P3,) Bypass"}));

    EXPECT_EQ(Apply(8, Device(5, 1, 1)), -1);  // not a zone, but still pre-enrolled
    EXPECT_TRUE(devices.IsPreEnrolled(5, 1));
    EXPECT_EQ(Apply(13, Device(3, 1, 7)), -1);  // a value without text
    EXPECT_EQ(Apply(13, Device(3, 0xFFFF, 1)), -1);

    devices.AddEnrolled(3, 1);
    // This code shows its value as a plain number, while the mode below is turned into a text.
    EXPECT_EQ(Apply(4, Device(3, 1, 12)), 0);
    EXPECT_EQ(site.Cell(48, 1, "Channel.Lst.Msg"), "12");
    EXPECT_EQ(site.Colour(48, 1, "Channel.Lst.Msg"), site.Palette(11));
    EXPECT_EQ(Apply(7, Device(3, 1, 3)), 0);
    EXPECT_EQ(site.Cell(48, 1, "Mode"), "Unset");
    EXPECT_EQ(site.Colour(48, 1, "Mode"), site.Palette(28));
    // The value 255 is not used as an index; it stands for the route text that the table keeps at
    // entry 3.
    EXPECT_EQ(Apply(46, Device(3, 1, 255)), 0);
    EXPECT_TRUE(HasRow(keypad, 48, 1, "Last Rep.", "direct channeling"));

    // Without a keypad window the session writes the zones' status table.
    theProtocol().currentKeypilotInterface = &GetSessionKeypilotInterface();
    EXPECT_EQ(Apply(24, Device(3, 1, 1)), 0);
    EXPECT_EQ(site.Cell(48, 1, "Open"), "Yes");
    EXPECT_EQ(site.Colour(48, 1, "Open"), site.Palette(9));
}

TEST(UpdateObjects, ErrorsShowInTheMessagePaneAndTheActionDialog) {
    ProtocolSite site;
    PaneViews views;
    site.test.context().app().m_siteHooks.views = &views;
    RecordingActionDialog dialog;
    site.panel.SetActionDialog(&dialog);
    struct Case {
        // In the record the message's code travels in the index field and the error in the value
        // field.
        std::uint16_t error, message;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{
             {3, 36, "TQX protocol ERROR <invalid DCODE> of message <CP status>"},
             {0, 70, "TQX protocol ERROR <no error> of message <Get Decode Command == 70>"},
             {7, 16, "TQX protocol ERROR <wrong code> of message <?\?\?>"},
             {20, 65, "TQX protocol ERROR <UnKnown> of message <device protocol version>"},
         }) {
        EXPECT_EQ(Apply(6, Device(14, c.message, c.error)), 0);
        EXPECT_EQ(views.pane, c.shown);
    }
    site.panel.SetActionDialog(nullptr);
    ASSERT_EQ(dialog.results.size(), 4u);
    // The dialog receives only the error's own text, with -1 as its code, not the full sentence of
    // the pane.
    EXPECT_EQ(dialog.results[0], (std::pair<std::string, int>{"invalid DCODE", -1}));
    // The local views are destroyed before the site, so the hook must point to the site's own
    // views again.
    site.test.context().app().m_siteHooks.views = &site.views;
}

TEST(UpdateObjects, ControlPanelStatus) {
    ProtocolSite site;
    RecordingKeypad keypad;
    theProtocol().currentKeypilotInterface = &keypad;
    enrollment::PanelStatusRecord status{};
    status[4] = 0x02;  // low battery
    // The clock runs from second to year in bytes 8 to 13: 30, 20, 10, 24, 12, 25 is 10:20:30 on
    // 24 December 2025.
    status[8] = 30;
    status[9] = 20;
    status[10] = 10;
    status[11] = 24;
    status[12] = 12;
    status[13] = 25;
    // Each partition has its arm state and its status bits in neighbouring bytes, four bytes
    // apart: 16 and 17, 20 and 21, 24 and 25.
    status[16] = 0;
    status[17] = 0x81;  // ready, active
    const Bytes record(status.begin(), status.end());

    EXPECT_EQ(Apply(36, record), 0);
    // Byte 0 is zero, so partitions are not in use: P2 and P3 read "Disable" and partition 1
    // speaks for the whole panel.
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Partition", "Disable"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Low Battery", "Yes"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "AC Failure", "No"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P2", "Disable"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P3", "Disable"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P1", "DISARM,READY"));
    const std::vector<std::string> lines = keypad.LineTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CPU: Low Battery: Yes"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CPU: Status P2: Disable"), lines.end());
    // A trouble that does not hold gets a status row but no line in the list.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "CPU: AC Failure: No"), lines.end());
    ASSERT_EQ(keypad.displays.size(), 2u);  // partition 1 only, then the clock
    EXPECT_EQ(keypad.displays[0], (std::pair<int, std::string>{1, "CPU: Status P1 DISARM,READY"}));
    EXPECT_EQ(keypad.displays[1].first, 2);
    // Only the year is looked for, so the date's format is left open.
    EXPECT_NE(keypad.displays[1].second.find("2025"), std::string::npos);
    EXPECT_EQ(keypad.controls.size(), 1u);
    EXPECT_TRUE(theProtocol().CanBypass());
    EXPECT_TRUE(theProtocol().IsReadyToArm());
    const CTarvApp& app = site.test.context().app();
    EXPECT_EQ(app.partitionsInUse, 0);
    EXPECT_EQ(app.partitionActive[0], 1);
    EXPECT_EQ(site.Cell(49, 0, "Protocol Version"), "3");
    // The panel's clock reading in the site's own time format (12-hour
    // here), whatever clock the PC shows.
    EXPECT_EQ(site.Cell(49, 0, "Time"), "10:20:30 AM");
    EXPECT_EQ(site.Colour(49, 0, "Time"), site.Palette(6));

    // Assigning a new recorder empties it but keeps its address, so the pointer held by the
    // message layer remains valid.
    keypad = RecordingKeypad();
    status[0] = 0x01;   // partitions in use
    // 0x83 has bits 0, 1 and 7 set. The first two add READY and MEMORY to the text; the active bit
    // adds nothing.
    status[17] = 0x83;  // ready, memory, active
    status[20] = 11;    // no such arm state
    status[21] = 0x80;
    // With bit 7 clear the partition counts as not active, and its ready bit is not shown at all.
    status[25] = 0x01;  // not active
    EXPECT_EQ(Apply(36, Bytes(status.begin(), status.end())), 0);
    // P2 is recorded both with an empty value and with its new text, and the search finds either
    // one.
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P2", ""));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P1", "DISARM,READY,MEMORY"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P2", "state???,NOT READY"));
    EXPECT_TRUE(HasRow(keypad, 49, 0, "Status P3", "Partition Not Active"));
    EXPECT_EQ(app.partitionsInUse, 1);
    EXPECT_EQ(app.partitionActive[2], 0);
    EXPECT_TRUE(theProtocol().IsReadyToArm());  // partition 1 was ready
    EXPECT_TRUE(keypad.controls.empty());

    theProtocol().currentKeypilotInterface = nullptr;
    // A missing keypad has its own answer, -2, apart from the -1 for a missing message layer.
    EXPECT_EQ(Apply(36, record), -2);
    CSetCpStatusFields detached(36, &site.panel, nullptr);
    detached.SetData(record);
    EXPECT_EQ(detached.Update(), -1);
}

TEST(UpdateObjects, LogsAreTakenOrDropped) {
    ProtocolSite site;
    const Bytes event = enrollment::event_record_bytes({1, 1'700'000'000, 3, 2, 12, 0});
    EXPECT_EQ(Apply(54, event), 0);
    EXPECT_EQ(Apply(42, event), 0);
    EXPECT_EQ(Apply(55, Bytes{1, 2, 3}), 0);
    // The class serves 42 and 54 only by its own check, so a complete event under code 7 is
    // refused.
    CEventsLog other(7, &site.panel, &theProtocol());
    other.SetData(event);
    EXPECT_EQ(other.Update(), -1);
    CEventsLog detached(42, nullptr, &theProtocol());
    detached.SetData(event);
    EXPECT_EQ(detached.Update(), -1);
    CDebugLog debug(55, nullptr, nullptr);
    EXPECT_EQ(debug.Update(), -1);
}

// Records too short for their layout change nothing and are answered -1.
TEST(UpdateObjects, ShortRecordsGiveTheNeutralAnswer) {
    ProtocolSite site;
    RecordingKeypad keypad;
    theProtocol().currentKeypilotInterface = &keypad;
    site.panel.GetDeviceData().AddEnrolled(3, 0);
    const std::string untouched = site.Cell(13, 0, "Walk Test");
    for (int code = 0; code < 67; ++code) {
        // Code 55 is left out because the debug log takes records of any of these short lengths,
        // as the three bytes in the test above show.
        if (!theUpdateFactory().Find(code) || code == 55) continue;
        std::vector<Bytes> records = {Bytes{}, Bytes{3, 0, 0}};
        // Seven bytes are one short of the eight in the device layout. The four codes excluded
        // here have layouts of their own, for which seven says nothing.
        const bool device_layout = code != 3 && code != 36 && code != 42 && code != 54;
        if (device_layout) records.push_back(Bytes(7, 0));
        for (const Bytes& record : records) {
            std::unique_ptr<CUpdateGui_base> update = theUpdateFactory().Create(code);
            EXPECT_EQ(update->SetData(record), 0);
            EXPECT_EQ(update->Update(), -1) << code << " with " << record.size() << " bytes";
        }
    }
    EXPECT_TRUE(keypad.rows.empty());
    EXPECT_TRUE(keypad.lines.empty());
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 3);
    // Code 8 can register a device as pre-enrolled even when it answers -1, so the answer alone
    // would not prove that a short record changed nothing.
    EXPECT_FALSE(site.panel.GetDeviceData().IsPreEnrolledLoaded());
    EXPECT_EQ(site.Cell(13, 0, "Walk Test"), untouched);
}
