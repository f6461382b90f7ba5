// The modem settings without their window: what each mode shows when
// nothing is stored, what OK checks and writes, the "Default" command, and
// the recommended list file.

#include <gtest/gtest.h>

#include "fake_comm_hardware.h"
#include "link/modem_settings.h"
#include "link/modem_settings_init_strings.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "registry/link_types.h"
#include "support/recording_services.h"
#include "support/test_context.h"

namespace {

using comm_settings::ModeSection;
using Dlg = CMdmSetDlg;

std::string Get(const std::string& section, const char* entry) {
    return theService().GetSetting(section, entry, "<none>");
}

// Opens the settings as the program would, but on fake hardware. The mode has to be set before
// OnInitDialog, which fills the fields according to it.
std::unique_ptr<CMdmSetDlg> OpenFor(TestContext& test, int mode) {
    auto dialog = std::make_unique<CMdmSetDlg>(test.context().services(), std::make_unique<FakeCommHardware>(),
                                               test.context().app().m_strHomeDir, 0);
    dialog->m_nMode = mode;
    dialog->OnInitDialog();
    return dialog;
}

}  // namespace

// Opens each mode on an empty profile, so every value seen is a built-in default. Nothing is saved
// between the cases, so they cannot affect one another.
TEST(ModemSettings, WhatEachModeShowsWithNothingStored) {
    TestContext test;
    struct Case {
        int mode;
        const char* rings;
        const char* connection;
        bool connection_row;
        bool dialling_rows;
        int rings_label;
    } cases[] = {{PSTN_Direct, "15", "15", true, true, Dlg::kRingsLabelText},
                 {PSTN_Callback, "15", "15", true, true, Dlg::kRingsLabelText},
                 {GSM_DigitalDirect, "45", "45", false, true, Dlg::kConnectionLabelText},
                 {GSM_DTMF_Callback, "45", "45", false, true, Dlg::kConnectionLabelText},
                 {Server, "15", "15", false, false, Dlg::kRingsLabelText}};
    for (const auto& c : cases) {
        auto dialog = OpenFor(test, c.mode);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(dialog->GetText(Dlg::kThreeRingsTime), c.rings);
        EXPECT_EQ(dialog->GetText(Dlg::kWaitForConnection), c.connection);
        EXPECT_EQ(dialog->IsRowShown(Dlg::Row::WaitForConnection), c.connection_row);
        EXPECT_EQ(dialog->IsRowShown(Dlg::Row::DialAttempts), c.dialling_rows);
        EXPECT_EQ(dialog->IsRowShown(Dlg::Row::ThreeRings), c.dialling_rows);
        EXPECT_EQ(dialog->RingsLabelTextId(), c.rings_label);
        EXPECT_EQ(dialog->GetText(Dlg::kDialAttempts), "4");
        EXPECT_EQ(dialog->GetDialWay(), Dlg::kTone);
        EXPECT_EQ(dialog->GetText(Dlg::kIdleTime), "30");
        EXPECT_FALSE(dialog->GetCheck(Dlg::kDisconnectIdle));
        EXPECT_FALSE(dialog->IsIdleTimeEnabled());
        EXPECT_EQ(dialog->GetText(Dlg::kFirstMsgDelay), "0");
        EXPECT_TRUE(dialog->GetCheck(Dlg::kUseOnlyAddInit));  // its own default, unlike the dialler's
        // These checks are off because "use only the additional command" is on by default; with
        // that entry stored as 0 they are enabled.
        EXPECT_FALSE(dialog->AreModemChecksEnabled());
        // OK stays off until something is changed, even though all the fields hold valid defaults.
        EXPECT_FALSE(dialog->IsOkEnabled());
    }
}

TEST(ModemSettings, OkWritesEveryValueOfTheModeAndTheCommonSection) {
    TestContext test;
    auto dialog = OpenFor(test, GSM_DigitalDirect);
    // The spaces here and around "ATZ" below must be gone from the stored values.
    dialog->SetText(Dlg::kDialAttempts, " 6 ");
    dialog->SetDialWay(Dlg::kPulse);
    dialog->SetCheck(Dlg::kDisconnectIdle, true);
    dialog->SetText(Dlg::kIdleTime, "60");
    dialog->SetCheck(Dlg::kUseOnlyAddInit, false);
    dialog->SetCheck(Dlg::kIgnoreCD, true);
    dialog->SetText(Dlg::kInitCommands, " ATZ ");
    ASSERT_TRUE(dialog->IsOkEnabled());
    ASSERT_TRUE(dialog->OnOK());
    const std::string common = comm_settings::ModemCommonSection(0);
    const std::string own = ModeSection(GSM_DigitalDirect, 0);
    // The values are read while this array is being built, so it has to stand after OnOK. Fields
    // the test never touched are expected too, because OK writes the shown defaults, including the
    // 45 of the hidden connection row. The first six entries are in the section shared by the
    // modem modes, the others in that of the mode itself.
    const std::pair<std::string, const char*> expected[] = {{Get(common, "FirstMsgDelay"), "0"},
                                                            {Get(common, "DialWay"), "1"},
                                                            {Get(common, "DisconnectIdleTime"), "60"},
                                                            {Get(common, "DisconnectIdle"), "1"},
                                                            {Get(common, "WaitDialTone"), "0"},
                                                            {Get(common, "Dial Attempts Max"), "6"},
                                                            {Get(own, "IgnoreCD"), "1"},
                                                            {Get(own, "ModemInitCommands"), "ATZ"},
                                                            {Get(own, "UseOnlyAddInitCommand"), "0"},
                                                            {Get(own, "Three Rings Time"), "45"},
                                                            {Get(own, "Wait for Connection Time"), "45"}};
    for (const auto& [got, want] : expected) EXPECT_EQ(got, want);
    // The dialler now builds the string from them.
    EXPECT_EQ(comm_settings::ModemInitString(own, 0), "ATZX3S10=255");
}

// The cases lie just outside the ranges 1 to 60 and 0 to 30, or are no whole number at all: an
// empty text and "3s", whose leading digit must not be enough.
TEST(ModemSettings, NumbersOutsideTheirRangeWriteNothing) {
    TestContext test;
    struct Case {
        Dlg::Text field;
        const char* text;
        const char* prompt;
    } cases[] = {{Dlg::kIdleTime, "61", "Please enter an integer between 1 and 60."},
                 {Dlg::kIdleTime, "0", "Please enter an integer between 1 and 60."},
                 {Dlg::kIdleTime, "", "Please enter an integer between 1 and 60."},
                 {Dlg::kFirstMsgDelay, "31", "Please enter an integer between 0 and 30."},
                 {Dlg::kFirstMsgDelay, "-1", "Please enter an integer between 0 and 30."},
                 {Dlg::kFirstMsgDelay, "3s", "Please enter an integer between 0 and 30."}};
    for (const auto& c : cases) {
        // A new dialog for each case puts the other field back to its valid default, so the prompt
        // can only come from the field under test.
        auto dialog = OpenFor(test, PSTN_Direct);
        dialog->SetText(c.field, c.text);
        EXPECT_FALSE(dialog->OnOK()) << c.text;
        ASSERT_FALSE(test.presenter.shown.empty());
        EXPECT_EQ(test.presenter.shown.back().text, c.prompt);
        // One entry of each section is looked at: all numbers have to be checked before the first
        // write, or a refused OK would leave the settings half stored.
        EXPECT_EQ(Get(comm_settings::ModemCommonSection(0), "FirstMsgDelay"), "<none>");
        EXPECT_EQ(Get(ModeSection(PSTN_Direct, 0), "IgnoreCD"), "<none>");
    }
}

TEST(ModemSettings, StoredValuesAreShownAsTheDiallerReadsThem) {
    TestContext test;
    const std::string common = comm_settings::ModemCommonSection(0);
    theService().WriteSetting(common, "DialWay", "2");
    theService().WriteSetting(common, "DisconnectIdle", "1");
    // Only the ring time is stored. The connection time has no entry, and the field for it shows
    // this 20 and not the usual 15.
    theService().WriteSetting(ModeSection(PSTN_Callback, 0), "Three Rings Time", "20");
    theService().WriteSetting(ModeSection(PSTN_Callback, 0), "UseOnlyAddInitCommand", "0");
    auto dialog = OpenFor(test, PSTN_Callback);
    EXPECT_EQ(dialog->GetDialWay(), Dlg::kPulse);  // any non-zero way dials by pulses
    EXPECT_TRUE(dialog->IsIdleTimeEnabled());
    EXPECT_EQ(dialog->GetText(Dlg::kThreeRingsTime), "20");
    EXPECT_EQ(dialog->GetText(Dlg::kWaitForConnection), "20");
    EXPECT_TRUE(dialog->AreModemChecksEnabled());
}

// A device with a command of its own puts that command in the field; an unknown device and no
// device at all both give the bare "AT".
TEST(ModemSettings, DefaultTakesTheModemsOwnCommand) {
    TestContext test;
    struct Case {
        const char* device;  // nullptr: none stored
        const char* shown;
    } cases[] = {{"Alpha 56K", "ATS7=60S30=0"}, {"Unknown", "AT"}, {nullptr, "AT"}, {"Gamma USB", "AT&F"}};
    for (const auto& c : cases) {
        // The cases share one profile, so the name left by the case before is removed first;
        // otherwise the nullptr case would still find "Unknown".
        theApp().GetProfile()->remove(ModeSection(PSTN_Direct, 0), "DeviceName");
        if (c.device) theService().WriteSetting(ModeSection(PSTN_Direct, 0), "DeviceName", c.device);
        auto dialog = OpenFor(test, PSTN_Direct);
        dialog->OnDefault();
        EXPECT_EQ(dialog->GetText(Dlg::kInitCommands), c.shown);
        // Filling in the command counts as a change, so OK becomes available without any typing.
        EXPECT_TRUE(dialog->IsOkEnabled());
    }
}

// The dialogs read, write and ask for help through what they are handed,
// never through the program's own profile or guide.
TEST(ModemSettings, TheDialogsUseTheServicesTheyAreHanded) {
    // The real context is kept beside the fake services only to show at the end that its profile
    // and its message boxes were not used.
    TestContext test;
    RecordingServices fake;
    const std::string common = comm_settings::ModemCommonSection(0);
    fake.settings.WriteSetting(common, "DialWay", "1");
    CMdmSetDlg dialog(fake.Services(), std::make_unique<FakeCommHardware>(), "", 0);
    dialog.m_nMode = PSTN_Direct;
    dialog.OnInitDialog();
    // The fake store says 1 and the program's profile holds nothing, which would give tone
    // dialling, so pulse proves where the value was read.
    EXPECT_EQ(dialog.GetDialWay(), Dlg::kPulse);
    dialog.SetText(Dlg::kIdleTime, "12");
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(fake.settings.GetSetting(common, "DisconnectIdleTime", ""), "12");
    EXPECT_EQ(fake.settings.GetSetting(ModeSection(PSTN_Direct, 0), "IgnoreCD", ""), "0");
    EXPECT_EQ(Get(common, "DisconnectIdleTime"), "<none>");
    dialog.OnHelp();

    // The file lies outside the home folder, so the list can be found only through the folder
    // handed to the dialog. The case of its name differs from the one asked for below.
    const auto list = test.folder.write("elsewhere/Modems.txt", "Generic\r\nAT&F\r\n");
    CInitStringsDlg strings(fake.messages, list.parent_path().string());
    strings.m_strFileName = "modems.txt";
    strings.OnInitDialog();
    ASSERT_EQ(strings.GetRows().size(), 1u);
    EXPECT_EQ(strings.GetRows()[0].initString, "AT&F");
    strings.OnHelp();
    // One call from each dialog: both ask for help through the same fake messages object.
    EXPECT_EQ(fake.messages.helpShown, 2);
    EXPECT_TRUE(test.presenter.shown.empty());
}

TEST(ModemSettings, TheRecommendedListBelongsToTheModemModes) {
    // The modes are written as plain numbers, so a renumbering of the constants would show up
    // here. Modes 1, 2, 4, 6, 7 and 8 have the list; the others from -1 to 11 give an empty file
    // name.
    for (int mode = -1; mode <= 11; ++mode) {
        const bool modem = mode == 1 || mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8;
        EXPECT_EQ(CMdmSetDlg::GetRecommendedListFile(mode), modem ? "Modems.txt" : "") << mode;
    }
}

// A row is a name line followed by a command line. A last name without its command is dropped, as
// with "B" in the case of three lines, while an empty line still counts as a line and keeps the
// pairs in step.
TEST(InitStrings, TheListFileIsReadInPairs) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"pairs", "A\r\nAT&F\r\nB\r\nATZ\r\n", {{"A", "AT&F"}, {"B", "ATZ"}}},
        {"three lines", "A\r\nAT&F\r\nB\r\n", {{"A", "AT&F"}}},
        {"no end on the last line", "A\r\nAT&F", {{"A", "AT&F"}}},
        {"an empty line is an empty text", "\r\nATZ\r\nB\r\n\r\n", {{"", "ATZ"}, {"B", ""}}},
        {"line feeds only", "A\nAT&F\n", {{"A", "AT&F"}}},
        {"empty", "", {}},
        {"one line", "A", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& row : CInitStringsDlg::ParseList(c.bytes)) rows.emplace_back(row.modemName, row.initString);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    EXPECT_FALSE(CInitStringsDlg::IsChoosable("Initialization String"));
    EXPECT_FALSE(CInitStringsDlg::IsChoosable("====="));
    // An equals sign inside a command does not make it a separator; a text of nothing but such
    // signs, as above, is one.
    EXPECT_TRUE(CInitStringsDlg::IsChoosable("AT=1"));
}

TEST(InitStrings, ChoosingFromTheList) {
    TestContext test;
    // Four rows come out of this, counted from 0: the heading, A with "at&f", a separator, and B
    // with "AT&F". The heading and the separator are ordinary pairs in the file and are told apart
    // by their text alone.
    test.folder.write("home/modems.txt", "Name\r\nInitialization String\r\nA\r\nat&f\r\n--\r\n====\r\nB\r\nAT&F\r\n");
    CInitStringsDlg list(test.context().service(), test.context().app().m_strHomeDir);
    list.m_strFileName = "Modems.txt";  // names match ignoring case
    list.m_strInitString = "AT&F";
    list.OnInitDialog();
    ASSERT_EQ(list.GetRows().size(), 4u);
    EXPECT_EQ(list.GetSelectedRow(), 3);  // the last equal row, ignoring case
    EXPECT_TRUE(list.IsOkEnabled());

    list.OnClickRow(0);  // the heading
    EXPECT_FALSE(list.IsOkEnabled());
    EXPECT_FALSE(list.OnDoubleClickRow(2));  // a separator does not close
    // A usable row turns OK on again after the heading had switched it off.
    list.OnClickRow(1);
    EXPECT_TRUE(list.IsOkEnabled());
    list.OnClickRow(-1);  // empty space keeps the string on entry
    // The row clicked before held "at&f", so the upper case shows that the choice went back to the
    // string on entry.
    EXPECT_EQ(list.GetResult(), "AT&F");
    EXPECT_TRUE(list.OnDoubleClickRow(1));
    // Accepting a row copies its command as the file spells it, even where it equals the old
    // string but for the case.
    EXPECT_EQ(list.m_strInitString, "at&f");

    // A missing file is no error: the list is simply empty, and with no string on entry there is
    // nothing that OK could return.
    CInitStringsDlg missing(test.context().service(), test.context().app().m_strHomeDir);
    missing.m_strFileName = "nothing.txt";
    missing.OnInitDialog();
    EXPECT_TRUE(missing.GetRows().empty());
    EXPECT_FALSE(missing.IsOkEnabled());  // no string on entry
}
