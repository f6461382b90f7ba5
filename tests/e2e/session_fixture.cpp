/*
 * Joins the core's communications window and panel session to a simulated panel through an
 * in-memory pipe, and lets tests drive and inspect both ends. StartPanel attaches the line, then
 * selects the model matching the panel's identity and makes a new site from its template. LogIn
 * needs that line in place, and waiting means running the shared virtual loop.
 */
#include "session_fixture.h"

#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel_lookups.h"
#include "support/shown_messages.h"

SessionFixture::SessionFixture()
    : loop(site.test.loop), com(site.test.context().comDlg()), session(site.test.context().panel()) {
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
}

SessionFixture::~SessionFixture() {
    com.Destroy();
    // The window belongs to the site and outlives the port, so it must drop its raw pointer before
    // the port is destroyed.
    com.SetSerialPort(nullptr);
    if (panel) panel->detach();
}

void SessionFixture::AttachPanel(const panelsim::PanelConfig& config, int baud, std::size_t chunk) {
    pipe = std::make_unique<platform::MemoryPipe>(loop, baud, chunk);
    port = std::make_unique<platform::MemorySerialPort>(pipe->a());
    com.SetSerialPort(port.get());
    com.Create();
    com.SetVisible(true);
    panel = std::make_unique<panelsim::SimulatedPanel>(loop, config);
    panel->attach(pipe->b());
}

void SessionFixture::StartPanel(const std::string& preset, int baud, std::size_t chunk) {
    auto config = panelsim::PanelConfig::preset(preset);
    // A failed assertion returns only from this function; the calling test carries on, without a
    // new panel.
    ASSERT_TRUE(config) << preset;
    StartPanel(*config, baud, chunk);
}

void SessionFixture::StartPanel(const panelsim::PanelConfig& config, int baud, std::size_t chunk) {
    AttachPanel(config, baud, chunk);
    CTarvModels& models = site.test.context().app().m_models;
    CTarvModel* model =
        models.FindModel(CTarvModel::MakeKey(config.identity.family, config.identity.type, config.identity.subtype));
    ASSERT_NE(model, nullptr);
    site.Document().SetModel(model);
    ASSERT_TRUE(site.Document().NewFromTemplate());
}

bool SessionFixture::LogIn(const std::string& code) {
    session.SetDownloadCode(code);
    if (com.Connect(1) == 0) return false;
    // Flags of zero also end the wait, so a session that drops fails early instead of using up the
    // 60 seconds; the flag is therefore tested again below.
    loop.runUntil([this] { return (session.GetSessionFlags() & CPanel::kLoggedIn) || session.GetSessionFlags() == 0; },
                  60000);
    return (session.GetSessionFlags() & CPanel::kLoggedIn) != 0;
}

bool SessionFixture::WaitWhileFlags(std::uint32_t bits, int timeout_ms) {
    // Every requested bit must be clear: waiting on 0x3 continues while the flags hold 0x2.
    return loop.runUntil([&] { return (session.GetSessionFlags() & bits) == 0; }, timeout_ms);
}

// The leading :: reaches the free function, which this member's name would otherwise hide.
int SessionFixture::CountShown(int text_id) const { return ::CountShown(site.test.presenter, text_id); }

bool SessionFixture::Shown(int text_id) const { return CountShown(text_id) > 0; }

std::vector<std::uint8_t> SessionFixture::ImageRange(std::uint32_t address, std::size_t count) const {
    return session.Image().Read(address, count);
}

std::vector<std::uint8_t> SessionFixture::PanelRange(std::uint32_t address, std::size_t count) {
    return panel->memory().read(address, static_cast<std::uint32_t>(count));
}

void SessionFixture::ShowTable(int table_id) {
    site.views.grid = true;
    site.Document().SelectTable(site.Document().GetTableIndexById(table_id));
}

int SessionFixture::Column(int table_id, const std::string& title) {
    int index = -1;
    FindColumnByName(FindTableById(table_id), index, title);
    return index;
}
