// The Communications page without its window: what it shows of the stored
// communication settings, what each mode enables, and what Apply writes:
// the values of a mode the operator chose, or the values the operator
// changed, and nothing else.

#include <gtest/gtest.h>

#include "fake_comm_hardware.h"
#include "link/callback_number.h"
#include "link/opts_comm.h"
#include "model/communication_settings.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "platform/files.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "registry/link_types.h"
#include "site_fixture.h"
#include "support/shown_messages.h"

namespace {

using comm_settings::ModeSection;
using Control = COptsComm::Control;

// Opening a page reads the stored settings once, so a test stores its values first, then calls
// Open, acts on the page, calls Ok and reads the settings back. Members are destroyed in reverse
// order, so the page goes before the site whose context it was built on.
class OptsCommTest : public ::testing::Test {
protected:
    // Newer models list nine modes, older ones two.
    void LoadModels(bool newer) {
        // The two families are written under different names, and the catalogue is loaded only
        // after the file is in place. One newer model is enough for the long list of modes.
        site.WriteModel(newer ? "newer" : "older", newer ? TinyModel(7, 1) : TinyModel());
        site.LoadCatalogue();
    }
    // ASSERT_TRUE returns from this helper only. A failed write marks the test as failed, but the
    // test body still runs on.
    void Put(const std::string& section, const char* entry, const char* value) {
        ASSERT_TRUE(theService().WriteSetting(section, entry, value));
    }
    std::string Get(const std::string& section, const char* entry) {
        return theService().GetSetting(section, entry, "<none>");
    }
    // The whole profile as text, so that a comparison catches a change to any entry, also one the
    // test does not name. A file that cannot be read counts as empty.
    std::string ProfileFile() {
        auto text = platform::readFile(theApp().GetProfile()->path());
        return text ? *text : std::string();
    }
    // Replaces the page of an earlier call, so a reference kept from that call is dead afterwards.
    COptsComm& Open() {
        page = std::make_unique<COptsComm>(FakeCommOptions(site.test.context()));
        page->Show();
        return *page;
    }
    // The sheet's OK: check, then write.
    bool Ok() {
        // A refusal stops here and Apply is not reached, which is why the tests can expect an
        // unchanged profile after false.
        if (!page->Validate()) return false;
        page->Apply();
        return true;
    }
    // Read from the section of instance 0. The test with a numbered instance has to name its
    // section itself.
    std::string Mode() { return Get("Communications\\0\\WorkingMode", "Mode"); }

    SiteFixture site;
    std::unique_ptr<COptsComm> page;
};

}  // namespace

// Each case stores something the page cannot show or would not accept if it were typed now.
// Opening the page and pressing OK without a change must leave the profile identical, byte for
// byte.
TEST_F(OptsCommTest, OkKeepsModesRatesAndPortsThePageDoesNotList) {
    struct Stored {
        const char* name;
        bool newer_models;
        std::vector<std::tuple<std::string, const char*, const char*>> values;
    } cases[] = {
        {"TCP/IP",
         true,
         {{"Communications\\0\\WorkingMode", "Mode", "10"}, {ModeSection(TcpIp, 0), "Remote IP", "10.1.2.3"}}},
        {"gateway",
         true,
         {{"Communications\\0\\WorkingMode", "Mode", "9"}, {ModeSection(Gateway, 0), "GWUserName", "op"}}},
        {"a newer mode with older models", false, {{"Communications\\0\\WorkingMode", "Mode", "4"}}},
        {"no mode at all", true, {{"Communications\\0\\WorkingMode", "Mode", "42"}}},
        {"serial at 57600 on COM 9",
         true,
         {{"Communications\\0\\WorkingMode", "Mode", "0"},
          {ModeSection(Serial, 0), "BaudRate", "57600"},
          {ModeSection(Serial, 0), "CommPort", "COM 9"},
          {ModeSection(Serial, 0), "Parity", "Even"}}},
        {"a server at a rate of its own with a missing modem",
         true,
         {{"Communications\\0\\WorkingMode", "Mode", "8"},
          {ModeSection(Server, 0), "BaudRate", "2400"},
          {ModeSection(Server, 0), "DeviceName", "Removed Modem"}}},
        {"a call-back number the page would refuse",
         true,
         {{"Communications\\0\\WorkingMode", "Mode", "2"},
          {ModeSection(PSTN_Callback, 0), "CallbackPhone", "12-34"},
          {ModeSection(PSTN_Callback, 0), "DeviceName", "Alpha 56K"}}},
    };
    // The values differ in why they are out of reach: modes 9 and 10 are not offered, 4 is not on
    // the older list, 42 has no mode at all, and the others hold a rate, port, modem or number the
    // page does not know or would refuse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteFixture local;  // a profile of its own
        local.WriteModel("panel", c.newer_models ? TinyModel(7, 1) : TinyModel());
        local.LoadCatalogue();
        for (const auto& [section, entry, value] : c.values) Put(section, entry, value);
        // Taken after the values are stored but before the page opens, so a write made by merely
        // opening it would show up too.
        const std::string before = ProfileFile();
        Open();
        // A value the page could not match to a list entry must not count as a change by the
        // operator, otherwise Apply would write a replacement for it.
        EXPECT_FALSE(page->IsModified());
        EXPECT_TRUE(Ok());
        EXPECT_EQ(ProfileFile(), before);
        // Validation also stays silent: a stored number such as "12-34" is only judged once the
        // operator changes it.
        EXPECT_TRUE(local.test.presenter.shown.empty());
        // The page lives in the fixture but the site ends with this pass of the loop, so the page
        // is dropped first.
        page.reset();
    }
}

// Covers a stored mode that is valid for the program but not on the page: 10 is TCP/IP, while the
// list ends with 8. The page must not fall back to a listed mode, because an OK would then replace
// the stored one.
TEST_F(OptsCommTest, AModeTheListLacksShowsNoSelectionAndNothingEnabled) {
    LoadModels(true);
    Put("Communications\\0\\WorkingMode", "Mode", "10");
    Open();
    EXPECT_EQ(page->GetModes().items.size(), 9u);
    EXPECT_EQ(page->GetMode(), -1);
    for (Control control : {Control::ComPort, Control::BaudRate, Control::Modem, Control::Callback, Control::Gateway})
        EXPECT_FALSE(page->IsEnabled(control));
    // Ports are filled in for a mode, and here none is selected.
    EXPECT_TRUE(page->GetComPorts().items.empty());

    // Choosing a mode writes it and the mode's values.
    page->SelectMode(Serial);
    // Choosing a mode makes all of its values due for writing, so the defaults 9600, COM 1 and 0
    // are stored although nobody touched those controls.
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Mode(), "0");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "BaudRate"), "9600");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "CommPort"), "COM 1");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "AutoSearchPort"), "0");
}

// Checks the lookup between mode numbers and names, then which of the modes are listed for older
// and newer models.
TEST_F(OptsCommTest, ModeNamesAndTheListByModelFamily) {
    struct Case {
        int mode;
        const char* name;
    } names[] = {{0, "Serial Port"},
                 {1, "PSTN Direct"},
                 {2, "PSTN Callback"},
                 {3, "Obsolete Not used"},
                 {4, "GSM Digital Direct"},
                 {5, "Obsolete Not used"},
                 {6, "GSM DTMF Callback"},
                 {7, "GSM Digital Callback"},
                 {8, "Server"},
                 {9, "Gateway"}};
    // Opened before any model is loaded: names are found for all ten modes, even those the list
    // would not show. The reference is valid only until the next Open.
    const COptsComm& named = Open();
    for (const auto& c : names) {
        // Set again for each mode, so that a lookup that leaves the text alone cannot pass with
        // the name of the mode before.
        std::string text = "old";
        EXPECT_TRUE(named.GetModeName(c.mode, text));
        EXPECT_EQ(text, c.name);
    }
    std::string text = "old";
    // Numbers just outside the range 0 to 9 are refused, and the text is emptied, so a caller does
    // not go on with an old name.
    EXPECT_FALSE(named.GetModeName(10, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(named.GetModeName(-1, text));
    // Modes 3 and 5 share this name. The search returns the first match, so a name cannot be
    // turned back into mode 5.
    EXPECT_EQ(named.GetModeByName("Obsolete Not used"), 3);
    EXPECT_EQ(named.GetModeByName("Gateway"), 9);
    // The comparison is case-sensitive, unlike the one for a stored modem name.
    EXPECT_EQ(named.GetModeByName("gateway"), -1);

    LoadModels(false);
    Open();
    EXPECT_EQ(page->GetModes().items, (std::vector<std::string>{"Serial Port", "PSTN Direct"}));
    LoadModels(true);
    Open();
    EXPECT_EQ(page->GetModes().items.size(), 9u);
    EXPECT_EQ(page->GetModes().items.back(), "Server");  // the gateway is never offered
}

// Expected values are written out here instead of being read from the mode table, so a wrong row
// in the table is noticed. The table's own test further down compares the page with the rows.
TEST_F(OptsCommTest, EachModeEnablesItsOwnControls) {
    LoadModels(true);
    Open();
    struct Case {
        int mode;
        // Four flags cover six controls: auto search follows the port, and the modem settings
        // button follows the modem.
        bool port, baud, modem, callback;
    } cases[] = {{0, true, false, false, false},  {1, false, false, true, false}, {2, false, false, true, true},
                 {3, false, false, false, false}, {4, false, true, true, false},  {6, false, true, true, true},
                 {7, false, true, true, true},    {8, false, true, true, false}};
    // One page goes through the modes in turn, so a control left enabled by the mode before would
    // be caught.
    for (const auto& c : cases) {
        page->SelectMode(c.mode);
        EXPECT_EQ(page->IsEnabled(Control::ComPort), c.port) << c.mode;
        EXPECT_EQ(page->IsEnabled(Control::AutoSearch), c.port) << c.mode;
        EXPECT_EQ(page->IsEnabled(Control::BaudRate), c.baud) << c.mode;
        EXPECT_EQ(page->IsEnabled(Control::Modem), c.modem) << c.mode;
        EXPECT_EQ(page->IsEnabled(Control::ModemSettings), c.modem) << c.mode;
        EXPECT_EQ(page->IsEnabled(Control::Callback), c.callback) << c.mode;
        EXPECT_FALSE(page->IsEnabled(Control::Parity));
        EXPECT_FALSE(page->IsEnabled(Control::StopBits));
        EXPECT_FALSE(page->IsEnabled(Control::Gateway));
        // The rate is shown even where its list is disabled: 300 for the two PSTN modes, 9600 for
        // the others.
        EXPECT_EQ(page->GetBaudRates().Text(), c.mode == 1 || c.mode == 2 ? "300" : "9600") << c.mode;
    }
}

// Follows a change of mode from start to end: the chosen mode's own line settings appear, OK is
// refused without a modem, and after a choice everything is written to the section of the new
// mode.
TEST_F(OptsCommTest, ChangingToAModemModeWritesTheModeAndItsModem) {
    LoadModels(true);
    // Stored for the serial mode only. If the page carried it over, the new mode would show "Even"
    // instead of its default "None".
    Put(ModeSection(Serial, 0), "Parity", "Even");
    Put(ModeSection(PSTN_Direct, 0), "DeviceName", "Removed Modem");
    Open();
    // No mode is stored, and the page then starts as serial, with the six ports of the fake
    // hardware.
    EXPECT_EQ(page->GetMode(), 0);
    EXPECT_EQ(page->GetComPorts().items.size(), 6u);
    EXPECT_EQ(page->GetParities().Text(), "Even");

    page->SelectMode(PSTN_Direct);
    EXPECT_EQ(page->GetBaudRates().Text(), "300");
    EXPECT_EQ(page->GetParities().Text(), "None");  // the line settings of the chosen mode
    // In a modem mode the port comes from the modem, so the list stays empty until one is chosen.
    EXPECT_TRUE(page->GetComPorts().items.empty());
    // Without a modem (the stored one is gone) nothing is written, not even the mode.
    const std::string before = ProfileFile();
    // The whole profile is compared below because a mode stored without its modem would leave the
    // link settings half changed.
    EXPECT_FALSE(Ok());
    EXPECT_EQ(CountShown(site.test.presenter, COptsComm::kSelectModemText), 1);
    EXPECT_EQ(ProfileFile(), before);

    // Each modem chosen adds its port; the last one's is stored.
    page->SelectModem(0);
    page->SelectModem(2);
    EXPECT_EQ(page->GetComPorts().items, (std::vector<std::string>{"COM 3", "COM 0"}));
    EXPECT_EQ(page->GetComPorts().Text(), "COM 0");
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Mode(), "1");
    const std::string section = ModeSection(PSTN_Direct, 0);
    EXPECT_EQ(Get(section, "DeviceName"), "Gamma USB");
    EXPECT_EQ(Get(section, "CommPort"), "COM 0");
    EXPECT_EQ(Get(section, "BaudRate"), "300");
    EXPECT_EQ(Get(section, "Parity"), "None");
    EXPECT_EQ(Get(section, "Stop Bits"), "1");
    // Values that the chosen mode does not use are left out: auto search belongs to the serial
    // mode, the phone number to the call-back modes.
    EXPECT_EQ(Get(ModeSection(Serial, 0), "AutoSearchPort"), "<none>");
    EXPECT_EQ(Get(section, "CallbackPhone"), "<none>");
}

// The port list has two sources, the chosen modem or the machine's ports. Going back to serial
// must swap the source and select the port stored for serial, not keep the modem's COM 5.
TEST_F(OptsCommTest, BackToSerialRefillsThePortsWithTheStoredPort) {
    LoadModels(true);
    Put("Communications\\0\\WorkingMode", "Mode", "1");
    Put(ModeSection(Serial, 0), "CommPort", "COM 4");
    Put(ModeSection(PSTN_Direct, 0), "DeviceName", "beta");  // chosen by its beginning, ignoring case
    Open();
    EXPECT_EQ(page->GetModems().Text(), "Beta GSM");
    EXPECT_EQ(page->GetComPorts().items, (std::vector<std::string>{"COM 5"}));
    page->SelectMode(Serial);
    EXPECT_EQ(page->GetComPorts().items.size(), 6u);
    EXPECT_EQ(page->GetComPorts().Text(), "COM 4");
    // Entries count from 0, so entry 1 is COM 2, the value expected after OK.
    page->SelectComPort(1);
    page->SetAutoSearch(true);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Mode(), "0");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "CommPort"), "COM 2");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "AutoSearchPort"), "1");
}

// With the mode left alone, a single change is stored alone. The values beside it keep what they
// had, and defaults shown for entries that were never stored are not written.
TEST_F(OptsCommTest, OnlyTheChangedValueIsWritten) {
    LoadModels(true);
    Put("Communications\\0\\WorkingMode", "Mode", "8");
    Put(ModeSection(Server, 0), "Parity", "Odd");
    Open();
    page->SelectBaudRate(6);
    const std::string parity_before = Get(ModeSection(Server, 0), "Parity");
    ASSERT_TRUE(Ok());  // no modem is needed to store a rate
    EXPECT_EQ(Get(ModeSection(Server, 0), "BaudRate"), "115200");
    EXPECT_EQ(Get(ModeSection(Server, 0), "Parity"), parity_before);
    EXPECT_EQ(Get(ModeSection(Server, 0), "DeviceName"), "<none>");
    EXPECT_EQ(Get(ModeSection(Server, 0), "CommPort"), "<none>");
    // Disabled lists take no choice.
    page->SelectComPort(0);
    // In server mode the port list is disabled, so the call is ignored. The check also shows that
    // Apply has cleared the earlier change of the rate.
    EXPECT_FALSE(page->IsModified());
}

// The number is converted as a panel value, then checked for the mode it
// is stored for: what the panel could not be given whole is refused at
// Apply, not only when a call is made.
TEST_F(OptsCommTest, CallbackNumbersAreConvertedOrRefused) {
    LoadModels(true);
    // For an accepted number `stored` is the text expected in the profile, and `refusal` stays 0.
    // An empty number is stored as sixteen F digits, so it takes the full width of the field.
    struct Case {
        int mode;
        const char* typed;
        const char* stored;  // nullptr: refused with `refusal`
        int refusal = 0;
    } cases[] = {
        {PSTN_Callback, "", "FFFFFFFFFFFFFFFF"},
        {PSTN_Callback, "12ab", "12AB"},
        {PSTN_Callback, "0123456789abcdef", "0123456789ABCDEF"},  // the last F is the end mark
        {PSTN_Callback, "12-34", nullptr, COptsComm::kInvalidDataText},
        {PSTN_Callback, "12 34", nullptr, COptsComm::kInvalidDataText},
        {PSTN_Callback, "0123456789abcdef0", nullptr, COptsComm::kInvalidDataText},
        {PSTN_Callback, "1+2", nullptr, COptsComm::kInvalidDataText},
        {PSTN_Callback, "+12ab", nullptr, kCallbackNumberTooLong},
        {GSM_DigitalCallback, "5550199000111222", nullptr, kCallbackNumberTooLong},
        {GSM_DigitalCallback, "5550199", "5550199"},
        {GSM_DTMF_Callback, "", "FFFFFFFFFFFFFFFF"},
        {GSM_DTMF_Callback, "555a199", "555A199"},
        {GSM_DTMF_Callback, "555e199", nullptr, kCallbackNumberNotTones},
    };
    // The mode is stored before opening rather than selected on the page, so the number is the
    // change under test. Sixteen digits fit for PSTN call-back and seventeen do not, while GSM
    // digital call-back refuses sixteen. The tone mode accepts the digit A but not E.
    for (const auto& c : cases) {
        Put("Communications\\0\\WorkingMode", "Mode", std::to_string(c.mode).c_str());
        Put(ModeSection(c.mode, 0), "DeviceName", "Alpha 56K");
        Open();
        EXPECT_EQ(page->GetWaitForCall(), "45");
        page->SetCallbackPhone("x");  // a change, so that "" is one too
        page->SetCallbackPhone(c.typed);
        // Several cases are refused with the same text and the presenter keeps what it has shown,
        // so the count before is needed to prove one new message.
        const int refusals = c.refusal ? CountShown(site.test.presenter, c.refusal) : 0;
        EXPECT_EQ(Ok(), c.stored != nullptr) << c.typed;
        if (c.stored) {
            EXPECT_EQ(Get(ModeSection(c.mode, 0), "CallbackPhone"), c.stored) << c.typed;
            // The waiting time was not edited, yet its default of 45 is stored along with the
            // number.
            EXPECT_EQ(Get(ModeSection(c.mode, 0), "Wait For Incoming Call"), "45");
            // After Apply the page shows the converted form: "12ab" typed becomes "12AB" in the
            // edit too.
            EXPECT_EQ(page->GetCallbackPhone(), c.stored);
        } else {
            EXPECT_EQ(CountShown(site.test.presenter, c.refusal), refusals + 1) << c.typed;
            EXPECT_EQ(Get(ModeSection(c.mode, 0), "CallbackPhone"), "<none>") << c.typed;
        }
        theApp().GetProfile()->remove(ModeSection(c.mode, 0), "CallbackPhone");
    }
}

// Each mode keeps its own number and waiting time. The numbers 1234 and 5678 differ so that the
// test can tell which section the edits were filled from.
TEST_F(OptsCommTest, TheCallbackEditsShowTheOpenedModesValues) {
    LoadModels(true);
    Put("Communications\\0\\WorkingMode", "Mode", "1");
    Put(ModeSection(PSTN_Direct, 0), "CallbackPhone", "1234");
    Put(ModeSection(PSTN_Callback, 0), "CallbackPhone", "5678");
    Put(ModeSection(PSTN_Callback, 0), "Wait For Incoming Call", "30");
    Open();
    // Shown (disabled) after opening, emptied by a change to a mode without them.
    EXPECT_EQ(page->GetCallbackPhone(), "1234");
    EXPECT_FALSE(page->IsEnabled(Control::Callback));
    // The edits are read again from the section of the chosen mode, so 1234 is replaced and not
    // carried over.
    page->SelectMode(PSTN_Callback);
    EXPECT_EQ(page->GetCallbackPhone(), "5678");
    EXPECT_EQ(page->GetWaitForCall(), "30");
    page->SelectMode(Serial);
    EXPECT_EQ(page->GetCallbackPhone(), "");
    EXPECT_EQ(page->GetWaitForCall(), "");
}

// The page opens in serial mode, yet it reads the gateway values and takes care of the password.
// Protecting it does not depend on the gateway mode being selected.
TEST_F(OptsCommTest, TheGatewayPasswordIsKeptProtected) {
    LoadModels(true);
    const std::string gw = ModeSection(Gateway, 0);
    Put(gw, "GWUserPassword", "open sesame");
    Put(gw, "GWOwnerID", "12");
    Open();
    EXPECT_EQ(page->GetGatewayPassword(), "open sesame");
    EXPECT_EQ(page->GetGatewayOwnerId(), 12);
    // No timeout is stored, so this is the default.
    EXPECT_EQ(page->GetGatewayTimeout(), 120);
    // Found in the clear: rewritten protected, unchanged, on Apply.
    ASSERT_TRUE(Ok());
    // Get returns the raw entry, which must now be in protected form. The protected read on the
    // next line turns it back into the same password.
    EXPECT_TRUE(platform::SecretStore::isProtected(Get(gw, "GWUserPassword")));
    EXPECT_EQ(theService().GetProtectedSetting(gw, "GWUserPassword", ""), "open sesame");
    EXPECT_EQ(Get(gw, "GWOwnerID"), "12");
    // Once protected, opening and closing leaves it as it is.
    const std::string before = ProfileFile();
    Open();
    EXPECT_EQ(page->GetGatewayPassword(), "open sesame");
    ASSERT_TRUE(Ok());
    // A password that is already protected must not be written again, or a plain open and OK would
    // count as a change to the profile.
    EXPECT_EQ(ProfileFile(), before);
}

// The instance number is part of the section names. Instance 2 must neither read the settings of 1
// or 0 nor write into them.
TEST_F(OptsCommTest, ANumberedInstanceKeepsToItsOwnSections) {
    LoadModels(true);
    // Set before the page opens, because its first read already depends on the instance.
    theApp().m_nInstance = 2;
    Put("Communications\\1\\WorkingMode", "Mode", "1");
    Open();
    // Instance 1 has mode 1 stored. Seeing 0 here means that the page found nothing for instance 2
    // and used the default.
    EXPECT_EQ(page->GetMode(), 0);  // nothing of instance 1
    page->SelectMode(Server);
    page->SelectModem(0);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get("Communications\\2\\WorkingMode", "Mode"), "8");
    EXPECT_EQ(Get(ModeSection(Server, 2), "DeviceName"), "Alpha 56K");
    EXPECT_EQ(Get("Communications\\1\\WorkingMode", "Mode"), "1");
    EXPECT_EQ(Get(ModeSection(Server, 0), "DeviceName"), "<none>");
}

// The page is built from the mode table: a row it lists is offered by
// its name, and choosing it enables what the row says.
TEST_F(OptsCommTest, EveryModeOfTheTableIsOfferedAsItsRowSays) {
    // A newer model is needed, since the older list is shorter than the rows marked for this page.
    LoadModels(true);
    Open();
    std::vector<const LinkMode*> listed;
    // Keeps the order of the table, which must also be the order of the list on the page.
    for (const LinkMode& row : LinkModes())
        if (row.onOptionsPage) listed.push_back(&row);
    // Fatal on purpose: the loop below uses one index for both lists.
    ASSERT_EQ(page->GetModes().items.size(), listed.size());
    for (std::size_t entry = 0; entry < listed.size(); ++entry) {
        const LinkMode& row = *listed[entry];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(page->GetModes().items[entry], row.english);
        // Selects by position in the list, while SelectMode takes the mode's number. The next
        // check ties the two together.
        page->SelectModeEntry(static_cast<int>(entry));
        EXPECT_EQ(page->GetMode(), row.id);
        EXPECT_EQ(page->IsEnabled(Control::ComPort), row.transport == LinkTransportKind::SerialCable);
        EXPECT_EQ(page->IsEnabled(Control::BaudRate), row.choosesBaudRate);
        EXPECT_EQ(page->IsEnabled(Control::Modem), row.modem);
        EXPECT_EQ(page->IsEnabled(Control::Callback), row.callBack != CallBack::None);
        EXPECT_EQ(page->IsEnabled(Control::Gateway), row.transport == LinkTransportKind::Gateway);
        EXPECT_EQ(page->GetBaudRates().Text(), row.defaultBaudRate);
    }
    // A mode the page does not list cannot be chosen on it.
    for (const LinkMode& row : LinkModes()) {
        if (row.onOptionsPage) continue;
        const int before = page->GetMode();
        // The call is ignored without a message, and the mode chosen last in the loop above stays.
        page->SelectMode(row.id);
        EXPECT_EQ(page->GetMode(), before) << row.id;
    }
}

// Mode 3 can be chosen but has no values of its own to store. Its line settings must not end up in
// the serial mode's section either.
TEST_F(OptsCommTest, ObsoleteModesStoreOnlyTheMode) {
    LoadModels(true);
    Open();
    page->SelectMode(3);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Mode(), "3");
    EXPECT_EQ(Get(ModeSection(Serial, 0), "BaudRate"), "<none>");
    EXPECT_EQ(Get("", "BaudRate"), "<none>");
}
