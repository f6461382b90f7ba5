// The server mode's controller on virtual time over a fake modem line and
// a site of a sample model: its texts and colours, the new site's path,
// the modem's states, and the ways out of the window.

#include <gtest/gtest.h>

#include "model/tarv_app.h"
#include "panel/panel.h"
#include "server_mode_fakes.h"
#include "site_fixture.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/server_mode.h"
#include "unattended/server_site_path.h"

namespace {

TEST(ServerStatusText, ReadsTheOutcomeByte) {
    const struct {
        std::uint8_t flags;
        const char* text;
    } cases[] = {
        {0xFF, "IDEL"},    {0x00, "OK"},          {0x81, "ACTIVE U"}, {0x06, "CF"},
        {0x80, "ACTIVE "}, {0x8F, "ACTIVE UCFD"}, {0x0F, "UCFD"},     {0x08, "D"},
    };
    for (const auto& c : cases) EXPECT_EQ(CServerMode::StatusTextOf(c.flags), c.text) << int(c.flags);
}

TEST(ServerBackground, FollowsTheShareOfTakenSlots) {
    const ServerColour grey{90, 90, 90};
    const struct {
        int state;
        int taken;
        int retries;
        ServerColour colour;
    } cases[] = {
        {4, 0, 0, {0, 100, 100}},
        {16, 0, 0, {255, 0, 0}},
        {98, 0, 0, {120, 120, 0}},
        {55, 0, 0, {90, 90, 90}},
        {4, 107, 0, {0, 100, 100}},
        {4, 108, 0, {255, 100, 100}},
        {4, 123, 0, {255, 100, 100}},
        {4, 124, 0, {255, 0, 100}},
        {4, 137, 0, {255, 0, 100}},
        {4, 138, 0, {255, 0, 100}},
        {4, 139, 0, {255, 0, 0}},
        {4, 144, 0, {255, 0, 0}},
        {99, 0, 1, grey},
        {99, 0, 2, {255, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CServerMode::BackgroundOf(c.state, c.taken, c.retries, grey), c.colour)
            << c.state << " " << c.taken << " " << c.retries;
}

// The account comes from the calling panel's memory: only a plain name
// makes a file, and only inside the folder.
TEST(ServerNewSitePath, TakesOnlyAPlainAccountInsideTheFolder) {
    const struct {
        const char* folder;
        const char* account;
        const char* path;  // nullptr: refused
    } cases[] = {
        {"/data/sites", "1234", "/data/sites/1234.tvx"},
        {"/data/sites/", "12-AB", "/data/sites/12-AB.tvx"},
        {"/data/sites\\", "1234", "/data/sites/1234.tvx"},
        {"/data/sites", "", nullptr},
        {"/data/sites", ".", nullptr},
        {"/data/sites", "..", nullptr},
        {"/data/sites", "../etc/x", nullptr},
        {"/data/sites", "..x", nullptr},
        {"/data/sites", "a/b", nullptr},
        {"/data/sites", "a\\b", nullptr},
        {"/data/sites", "/etc/passwd", nullptr},
        {"/data/sites", "12\n34", nullptr},
        {"", "1234", nullptr},
    };
    for (const auto& c : cases) {
        const auto path = NewSitePath(c.folder, c.account);
        if (c.path)
            EXPECT_EQ(path.value_or("(refused)"), c.path) << c.account;
        else
            EXPECT_FALSE(path) << c.account << " -> " << path.value_or("");
    }
}

class ServerModeUnit : public ::testing::Test {
protected:
    ServerModeUnit() : host(site.test.context().service(), site.test.context().service(), site.test.context().app()) {
        site.BuildSample("classic30");
        site.Open("classic30");
    }

    std::unique_ptr<CServerMode> Make(CSQLConnection* connection) {
        AppContext& context = site.test.context();
        ServerModeParts parts{context.services(),
                              site.test.loop,
                              link,
                              context.panel(),
                              context.protocol(),
                              host,
                              nullptr,
                              connection,
                              {},
                              [&context] { return context.service().Now(); },
                              "/nonexistent",
                              1};
        auto server = std::make_unique<CServerMode>(std::move(parts));
        server->SetOnClosed([this] { ++closed; });
        return server;
    }

    SiteFixture site;
    AdmHostOverService host;
    FakeServerLink link;
    int closed = 0;
};

// Without a database the window runs no timer; EXIT is still offered and
// ends the mode (the window's owner then clears the mode word).
TEST_F(ServerModeUnit, WithoutADatabaseExitStillEndsTheMode) {
    auto server = Make(nullptr);
    server->OnInitDialog();
    EXPECT_EQ(server->GetState(), CServerMode::kNoDatabase);
    EXPECT_EQ(server->StatusText(), "NO DATABASE WAS CHOSEN");
    EXPECT_EQ(server->StatusBackground(), (ServerColour{120, 120, 0}));
    EXPECT_TRUE(server->IsExitEnabled());
    EXPECT_FALSE(server->IsRestartEnabled());
    site.test.loop.runFor(5000);
    EXPECT_EQ(link.opened, 0);  // no tick ran
    server->OnExit();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(server->IsClosed());
    EXPECT_EQ(server->GetState(), CServerMode::kExit);
    server->OnExit();
    EXPECT_EQ(closed, 1);
}

// The status flags: 0 on an idle byte changes nothing; 128 starts a call.
TEST_F(ServerModeUnit, StatusFlagsKeepTheirRules) {
    auto server = Make(nullptr);
    server->SetStatusFlags(255);
    server->SetStatusFlags(0);
    EXPECT_EQ(server->StatusFlags(), 0xFF);
    server->SetStatusFlags(128);
    server->SetStatusFlags(server_flags::kUpload);
    EXPECT_EQ(server->GetStatusText(), "ACTIVE U");
    server->SetStatusFlags(0);
    EXPECT_EQ(server->StatusFlags(), 0x01);
    server->SetStatusFlags(server_flags::kFile);
    EXPECT_EQ(server->GetStatusText(), "UF");
}

// A modem that never answers: five checks, then a modem error; three
// errors in a row stop the retries until the idle count runs out.
TEST_F(ServerModeUnit, AModemThatNeverAnswersStopsAfterThreeTries) {
    auto server = Make(nullptr);
    // The timer runs only with a database; the ticks are driven here.
    server->SetState(CServerMode::kInitialize);
    for (int i = 0; i < 40; ++i) server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kModemError);
    EXPECT_EQ(server->GetStep(), -1);
    EXPECT_EQ(link.armed.size(), 3u);
    EXPECT_EQ(server->StatusBackground(), (ServerColour{255, 0, 0}));
    EXPECT_TRUE(server->IsExitEnabled());
    for (int i = 0; i < CServerMode::kIdleRearm_s; ++i) server->OnTimer();
    EXPECT_EQ(link.armed.size(), 4u);
}

TEST_F(ServerModeUnit, ArmsTheModemAndWaitsForARing) {
    site.test.context().services().settings.WriteSetting("Advance\\Server", "CallerID", "1");
    site.test.context().services().settings.WriteSetting("Advance\\Server", "CallerIDModemString", "#CID=1");
    auto server = Make(nullptr);
    server->SetState(CServerMode::kInitialize);
    server->OnTimer();
    ASSERT_EQ(link.armed.size(), 1u);
    EXPECT_EQ(link.armed[0], "S0=2#CID=1");
    EXPECT_EQ(server->GetState(), CServerMode::kWaitModem);
    // Lower case is no "OK".
    link.answer = "ok";
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kWaitModem);
    link.answer = "OK";
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kWaitRing);
    // Lower case is a ring here.
    link.answer = "ring";
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kIncoming);
    EXPECT_FALSE(server->IsRestartEnabled());
    // EXIT is refused while the phone rings.
    server->OnExit();
    EXPECT_EQ(closed, 0);
    // No carrier within 30 seconds: the call failed.
    for (int i = 0; i < 31; ++i) server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kSessionFailed);
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kClosed);
    server->OnTimer();
    EXPECT_EQ(link.armed.size(), 2u);
}

TEST_F(ServerModeUnit, CallNumbersWrapAndTheListKeepsTwoHundredLines) {
    auto server = Make(nullptr);
    // A connected call that never logs in ends at once (no session).
    for (int call = 1; call <= 1000; ++call) {
        server->SetState(CServerMode::kIncoming);
        link.answer = "CONNECT 9600";
        server->OnTimer();
        ASSERT_EQ(server->GetState(), CServerMode::kLogin);
        server->SetState(CServerMode::kClose);
    }
    EXPECT_EQ(server->CallNumber(), 1);
    EXPECT_EQ(server->Lines().size(), 200u);
    EXPECT_EQ(server->Lines().front().number, 1);
    EXPECT_EQ(server->Lines().back().number, 801);
    EXPECT_EQ(server->Lines().front().callerId, "N/A");
    server->OnClean();
    EXPECT_TRUE(server->Lines().empty());
    EXPECT_EQ(server->CallNumber(), 0);
}

// A model whose communication table has no account column cannot name
// its caller: the call ends as failed, nothing is read from the panel.
TEST_F(ServerModeUnit, ACallerWithoutAnAccountColumnEndsCleanly) {
    // Subtype 29 of the older family keeps no account in the panel.
    const std::string description = TinyModel(0, 29);
    site.WriteModel("noaccount", description);
    site.LoadCatalogue();
    site.Open("noaccount");
    auto server = Make(nullptr);
    CPanel& panel = site.test.context().panel();
    panel.SetSessionFlags(CPanel::kLoggedIn);
    server->SetState(CServerMode::kReceiveAccount);
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kSessionFailed);
    EXPECT_EQ(server->Account(), "");
    EXPECT_TRUE(server->SitePath().empty());
    server->OnTimer();
    EXPECT_EQ(server->GetState(), CServerMode::kClosed);
    panel.SetSessionFlags(0);
}

}  // namespace
