// The custom zone names dialog against a simulated panel on virtual time:
// the five free names it offers, the name's two halves in the zone-name and
// SMS-name areas, the checks before anything is sent, and a panel that
// refuses or stays silent: then neither the lists nor the site's record of
// custom names change.

#include <gtest/gtest.h>

#include "editing/main_table.h"
#include "editing/zone_name_update_dlg.h"
#include "frame_windows_stub.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "session_fixture.h"
#include "shell/command_ids.h"
#include "registry/app_context.h"
#include "shell/main_frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Ten location names, the last five free.
std::string NamesModel(const std::string& options) {
    // Type and subtype here are the ones Open gives the simulated panel. The option list is the
    // table's column 2, so GetOptionText(2, n) in the tests reads the n-th name of this list,
    // counted from 0.
    return "model: name = Names; type = 2; subtype = 22; header = 1 0; family = 0; flags = 0x1; template = Names.tvx; "
           "version = 8\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Account; type = panel-value\n"
           "table: id = 5; name = Zone names; flags = multi; kind = 5; rows = 4\n"
           "column: name = #; type = row-number\n"
           "column: name = Type; type = panel-value\n"
           "column: name = Location; type = option-list; options = " +
           options + "\n";
}

// Each entry is text@value, and here the value equals the entry's place in the list. The free
// names are therefore options 5 to 9, and combo entry e stands for option 10 - 5 + e.
constexpr const char* kTenNames =
    "Porch@0|Cellar@1|Loft@2|Hall@3|Attic@4|Custom 1@5|Custom 2@6|Custom 3@7|Custom 4@8|Custom 5@9";

// The third free name (combo entry 2): n = 10 + 2, option 7.
constexpr std::uint32_t kZoneNameAt = 6320 + 16 * 12;
// 59907 + 192 = 60099. The same slot number, 12, is used as for the zone name at 6320 + 192 =
// 6512, so both areas hold 16 bytes a name in the same order.
constexpr std::uint32_t kSmsNameAt = 59907 + 16 * 12;

// The form in which a name lies in the panel: 16 bytes filled up with spaces, so "Den" is three
// letters and 13 spaces. A longer name would be cut by the resize.
Bytes Padded(const std::string& name) {
    Bytes bytes(name.begin(), name.end());
    bytes.resize(16, ' ');
    return bytes;
}

// Joins a site made from NamesModel to a simulated panel with the same identity. A test calls Open
// first, then LogIn if it sends, then Make, because Make fills the dialog from the open site.
class ZoneNames : public SessionFixture {
protected:
    // memory_size lets a test choose where the panel stops taking writes: a write at or past that
    // address is refused. The default 0 is the value with which both name areas can be written.
    void Open(const std::string& options = kTenNames, std::uint32_t memory_size = 0) {
        site.WriteModel("names", NamesModel(options));
        panelsim::PanelConfig config;
        config.identity.type = 2;
        config.identity.subtype = 22;
        config.protocolGeneration = 2;
        config.memorySize = memory_size;
        AttachPanel(config);
        site.Open("names");
        // Cleared last, so that a modified flag seen later in a test comes from the dialog and not
        // from opening the site.
        site.Document().SetModifiedFlag(false);
    }
    // Gives back a dialog that is already initialised, with its entries filled. Its status
    // callback writes to this fixture's status member, so the dialog must not outlive the test.
    CZoneNameUpdateDLg Make() {
        CZoneNameUpdateDLg dialog(session, site.test.context().app(), site.test.context().service(),
                                  site.test.context().service(), [this](const std::string& text) { status = text; });
        dialog.OnInitDialog();
        return dialog;
    }
    CTableDef& Names() { return *site.Document().GetTableById(TableId::ZoneNames); }
    void ExpectNothingRecorded(std::uint32_t memory_size, bool silent);
    std::string status;
};

TEST_F(ZoneNames, OffersTheLastFiveNamesOfTheList) {
    Open();
    CZoneNameUpdateDLg dialog = Make();
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"Custom 1", "Custom 2", "Custom 3", "Custom 4", "Custom 5"}));
    EXPECT_EQ(dialog.Selected(), 0);
    // Typed before the selection changes, to show that choosing another entry drops a half-typed
    // name instead of carrying it over to the new entry.
    dialog.newName = "typed";
    dialog.OnSelectEntry(3);
    EXPECT_EQ(dialog.Selected(), 3);
    EXPECT_TRUE(dialog.newName.empty());
}

// With fewer than five names there is no block of free names, so the combo stays empty. Login
// succeeds first, so the refused send is due to the empty list and not to a missing connection.
TEST_F(ZoneNames, AListOfFourNamesOffersNothingToSend) {
    Open("Porch@0|Cellar@1|Loft@2|Hall@3");
    ASSERT_TRUE(LogIn());
    CZoneNameUpdateDLg dialog = Make();
    EXPECT_TRUE(dialog.Entries().empty());
    dialog.newName = "Den";
    EXPECT_FALSE(dialog.OnSend());
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST_F(ZoneNames, TheNameGoesInHalvesToBothAreasAndTheSiteRecordsIt) {
    Open();
    ASSERT_TRUE(LogIn());
    // Drops whatever login wrote, because the checks below count the writes and compare them by
    // position.
    panel->memory().clearWrites();
    CZoneNameUpdateDLg dialog = Make();
    dialog.OnSelectEntry(2);
    dialog.newName = "Den";
    EXPECT_TRUE(dialog.OnSend());
    const auto& writes = panel->memory().writes();
    ASSERT_EQ(writes.size(), 4u);
    // A 16-byte name travels as two 8-byte writes. In order: 0x48 at 6512 and 6520 for the zone
    // name, then 0x58 at 60099 and 60107 for the SMS name. The zone name must go first, since an
    // SMS name is sent only once it has been taken.
    const std::pair<std::uint8_t, std::uint32_t> expected[] = {
        {0x48, kZoneNameAt}, {0x48, kZoneNameAt + 8}, {0x58, kSmsNameAt}, {0x58, kSmsNameAt + 8}};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].opcode, expected[i].first) << i;
        EXPECT_EQ(writes[i].address, expected[i].second) << i;
        EXPECT_EQ(writes[i].bytes.size(), 8u) << i;
    }
    EXPECT_EQ(PanelRange(kZoneNameAt, 16), Padded("Den"));
    EXPECT_EQ(PanelRange(kSmsNameAt, 16), Padded("Den"));
    // The site's own memory image must follow the panel, as well as the option list below.
    EXPECT_EQ(ImageRange(kZoneNameAt, 16), Padded("Den"));
    EXPECT_EQ(Names().GetOptionText(2, 7), "Den");
    const CZoneNameUpdate& record = site.Document().GetZoneNames();
    ASSERT_EQ(record.GetCount(), 1);
    // The record keeps the option's index in the list, 10 - 5 + 2 = 7, and not the combo entry 2.
    EXPECT_EQ(record.GetZoneAt(0), 7);
    EXPECT_EQ(record.GetNameAt(0), "Den");
    EXPECT_EQ(dialog.Entries()[2], "Den");
    EXPECT_TRUE(site.Document().IsModified());
    EXPECT_TRUE(dialog.ControlsEnabled());
    // The address is shown in decimal and in hex: 60099 is 0xeac3, the start of the SMS name's
    // slot.
    EXPECT_EQ(status, "Send mms address=60099 => eac3[Hex] zone#=10");

    // The same entry again: one record entry, the latest name.
    dialog.newName = "Study";
    // record is a reference into the document, so it shows the second send without being fetched
    // again.
    EXPECT_TRUE(dialog.OnSend());
    ASSERT_EQ(record.GetCount(), 1);
    EXPECT_EQ(record.GetNameAt(0), "Study");
}

// The slot has 16 bytes but a name may have 15 characters at most, so a stored name ends in at
// least one space. The too long name is also cleared from the edit field.
TEST_F(ZoneNames, FifteenCharactersAreSentSixteenAreRefusedBeforeAnythingIsSent) {
    Open();
    ASSERT_TRUE(LogIn());
    panel->memory().clearWrites();
    CZoneNameUpdateDLg dialog = Make();
    dialog.newName = "ABCDEFGHIJKLMNOP";
    EXPECT_FALSE(dialog.OnSend());
    EXPECT_TRUE(Shown(CZoneNameUpdateDLg::kNameTooLong));
    EXPECT_TRUE(dialog.newName.empty());
    EXPECT_TRUE(panel->memory().writes().empty());
    dialog.newName = "ABCDEFGHIJKLMNO";
    EXPECT_TRUE(dialog.OnSend());
    // Entry 0 is selected after initialisation, so n = 10 + 0 and the slot starts at 6320 + 160 =
    // 6480.
    EXPECT_EQ(PanelRange(6320 + 16 * 10, 16), Padded("ABCDEFGHIJKLMNO"));
}

TEST_F(ZoneNames, ANameThePanelCannotShowIsGivenBackConvertedAndNotSent) {
    Open();
    ASSERT_TRUE(LogIn());
    panel->memory().clearWrites();
    CZoneNameUpdateDLg dialog = Make();
    dialog.newName = "Caf\xC3\xA9";  // not in the panel's plain set
    EXPECT_FALSE(dialog.OnSend());
    EXPECT_TRUE(Shown(CZoneNameUpdateDLg::kNotRepresentable));
    // The two UTF-8 bytes of the last letter become one asterisk. Unlike a name that is too long,
    // the converted text stays in the field, where the operator can change it or send it as it is.
    EXPECT_EQ(dialog.newName, "Caf*");
    EXPECT_TRUE(panel->memory().writes().empty());
}

// A panel that does not take the name: the site keeps every name it had.
void ZoneNames::ExpectNothingRecorded(std::uint32_t memory_size, bool silent) {
    Open(kTenNames, memory_size);
    ASSERT_TRUE(LogIn());
    // Set only after login, which needs a panel that answers.
    if (silent) panel->faults().goSilentAfter(0);
    CZoneNameUpdateDLg dialog = Make();
    dialog.OnSelectEntry(2);
    dialog.newName = "Den";
    EXPECT_FALSE(dialog.OnSend());
    EXPECT_TRUE(Shown(CZoneNameUpdateDLg::kNotTaken));
    EXPECT_EQ(Names().GetOptionText(2, 7), "Custom 3");
    EXPECT_EQ(site.Document().GetZoneNames().GetCount(), 0);
    EXPECT_EQ(dialog.Entries()[2], "Custom 3");
    EXPECT_FALSE(site.Document().IsModified());
    EXPECT_TRUE(dialog.ControlsEnabled());
    // No SMS name for a zone name the panel did not take.
    for (const auto& write : panel->memory().writes()) EXPECT_NE(write.opcode, 0x58);
}

// Memory ends at 6512, exactly where the first half would begin.
TEST_F(ZoneNames, ARefusedFirstHalfRecordsNothing) { ExpectNothingRecorded(kZoneNameAt, false); }

// Memory ends at 6520: the first half at 6512 to 6519 still fits and the second does not. Half a
// name must count as no name in the site.
TEST_F(ZoneNames, ARefusedSecondHalfRecordsNothing) { ExpectNothingRecorded(kZoneNameAt + 8, false); }

// The memory size is the one with which sends succeed, so silence is the sole cause of the
// failure.
TEST_F(ZoneNames, ASilentPanelRecordsNothing) { ExpectNothingRecorded(0, true); }

// Memory ends at 60099, so the zone name at 6512 is taken and the SMS name is not. The send still
// counts as done and returns true, with a message about the SMS name.
TEST_F(ZoneNames, AnSmsNameThePanelDidNotTakeLeavesTheZoneNameRecorded) {
    Open(kTenNames, kSmsNameAt);
    ASSERT_TRUE(LogIn());
    CZoneNameUpdateDLg dialog = Make();
    dialog.OnSelectEntry(2);
    dialog.newName = "Den";
    EXPECT_TRUE(dialog.OnSend());
    EXPECT_TRUE(Shown(CZoneNameUpdateDLg::kSmsNameNotTaken));
    EXPECT_EQ(PanelRange(kZoneNameAt, 16), Padded("Den"));
    EXPECT_EQ(Names().GetOptionText(2, 7), "Den");
    EXPECT_EQ(site.Document().GetZoneNames().GetNameAt(0), "Den");
}

// The menu command is no longer greyed for want of a window: it runs the
// dialog over the open site.
TEST_F(ZoneNames, TheMenuCommandRunsTheDialogOverTheOpenSite) {
    Open();
    ASSERT_TRUE(LogIn());
    // Stands in for the real window: it takes the controller the frame built and plays the
    // operator's steps on it, keeping the results for the checks after the command returns.
    class Windows : public FrameWindowsStub {
    public:
        void RunZoneNameUpdate(CZoneNameUpdateDLg& dialog) override {
            dialog.OnInitDialog();  // as the window does
            entries = dialog.Entries();
            dialog.OnSelectEntry(1);
            dialog.newName = "Den";
            sent = dialog.OnSend();
        }
        std::vector<std::string> entries;
        bool sent = false;
    } windows;
    CMainFrame frame(loop, MainFrameServicesOf(AppContext::current()));
    frame.SetWindows(&windows);
    frame.OnCustomizeZoneNames();
    frame.SetWindows(nullptr);
    EXPECT_EQ(windows.entries.size(), 5u);
    EXPECT_TRUE(windows.sent);
    // Entry 1 is option 10 - 5 + 1 = 6.
    EXPECT_EQ(Names().GetOptionText(2, 6), "Den");
}

// The sample models: the list offers the last five location names of the
// zone-name lists, whatever table the grid shows. On the newer model the
// zones' own table and the zones' group are of the zone-settings kind too,
// but their column 2 is no name list: they used to leave the list empty.
class ZoneNamesOnSampleModels : public SessionFixture {
protected:
    CZoneNameUpdateDLg Make() {
        CZoneNameUpdateDLg dialog(session, site.test.context().app(), site.test.context().service(),
                                  site.test.context().service(), [](const std::string&) {});
        dialog.OnInitDialog();
        return dialog;
    }
    void ExpectTheFreeNamesWhateverTableIsShown() {
        const std::vector<std::string> free = {"Custom 1", "Custom 2", "Custom 3", "Custom 4", "Custom 5"};
        // Each table is shown in turn and a new dialog made over it, since the entries are read at
        // initialisation.
        for (int t = 0; t < site.Document().GetTableCount(); ++t) {
            const CTableDef& table = *site.Document().GetTable(t);
            SCOPED_TRACE(table.GetName());
            ShowTable(table.GetId());
            EXPECT_EQ(Make().Entries(), free);
        }
    }
    std::string Option(int table_id, int option) {
        return site.Document().GetTableById(table_id)->GetOptionText(2, option);
    }
};

TEST_F(ZoneNamesOnSampleModels, AnOlderModelOffersItsFreeNames) {
    StartPanel("classic30");
    ExpectTheFreeNamesWhateverTableIsShown();
}

TEST_F(ZoneNamesOnSampleModels, ANewerModelOffersItsFreeNamesAndSendsOneWithTheZonesTableShown) {
    StartPanel("harbour64");
    ExpectTheFreeNamesWhateverTableIsShown();

    ASSERT_TRUE(LogIn());
    // Set by hand after login, so that the send below runs as on a panel of the newer protocol.
    site.test.context().app().panelProtocolVersion = 3;
    // The Zones table is shown on purpose: its column 2 is no name list, and the send must still
    // find the names.
    ShowTable(TableId::Zones);
    CZoneNameUpdateDLg dialog = Make();
    ASSERT_EQ(dialog.Entries().size(), 5u);
    dialog.OnSelectEntry(1);
    dialog.newName = "Den";
    EXPECT_TRUE(dialog.OnSend());
    // 31 names: n = 31 + 1, option 27.
    EXPECT_EQ(PanelRange(6320 + 16 * 32, 16), Padded("Den"));
    // Several tables carry their own copy of the location list, and a sent name must reach them
    // all, or the same option would read differently from table to table.
    EXPECT_EQ(Option(TableId::ZoneSettings35, 27), "Den");
    EXPECT_EQ(Option(TableId::ZoneNames, 27), "Den");
    EXPECT_EQ(Option(TableId::Schedule11, 27), "Den");
    EXPECT_EQ(dialog.Entries()[1], "Den");
}

}  // namespace
