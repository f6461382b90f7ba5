/*
 * Puts a simulated modem and panel behind the program's communications window, so that tests can
 * dial, log in and transfer without hardware. Start has to come first: it joins the window to the
 * modem through a memory pipe or a pseudo-terminal and opens a new site of the panel's model.
 * After that the mode and numbers can be changed, Connect makes the call and logs in, and
 * UploadMatches checks a transfer byte by byte. Window, session, modem and panel share the loop of
 * the site's context, so waiting on one side lets the other answer.
 */
#include "modem_fixture.h"

#include "link/serial_device_path.h"
#include "model/communication_settings.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel_lookups.h"
#include "registry/link_types.h"
#include "support/shown_messages.h"

ModemFixture::ModemFixture(ModemLine line_kind, int baud_rate)
    : loop(site.test.loop),
      com(site.test.context().comDlg()),
      session(site.test.context().panel()),
      line(line_kind),
      baud(baud_rate) {
    // Both sample models are built before the catalogue is loaded, so that Start can find either.
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.LoadCatalogue();
}

// The window is closed and loses its port pointer first, because the fixture owns the port and its
// members go only after this body. The modem is null if Start never got as far as making it.
ModemFixture::~ModemFixture() {
    com.Destroy();
    com.SetSerialPort(nullptr);
    if (modem) {
        modem->disconnectPanel();
        modem->detachDte();
    }
    if (ptyChannel) ptyChannel->detach();
}

// A failed ASSERT only leaves this function, with the fixture half built; the calling test goes on
// unless it checks for the failure.
void ModemFixture::Start(const std::string& preset, panelsim::ModemConfig config) {
    auto panel_config = panelsim::PanelConfig::preset(preset);
    ASSERT_TRUE(panel_config) << preset;
    // Replaces any number the caller put in the config, so the modem's panel and the site's number
    // set at the end agree.
    config.panelNumber = kPanelNumber;
    // A second start replaces everything; each part lets go of what it
    // uses before that goes.
    com.SetSerialPort(nullptr);
    modem.reset();
    port.reset();
    pipe.reset();
    panel = std::make_unique<panelsim::SimulatedPanel>(loop, *panel_config);
    modem = std::make_unique<panelsim::ModemEmulator>(loop, config);
    if (line == ModemLine::Memory) {
        pipe = std::make_unique<platform::MemoryPipe>(loop, baud);
        // The program gets end a of the pipe and the modem end b; the baud rate belongs to the
        // pipe between them.
        port = std::make_unique<platform::MemorySerialPort>(pipe->a());
        com.SetSerialPort(port.get());
        modem->attachDte(pipe->b());
    } else {
        pty = std::make_unique<platform::PseudoTerminal>();
        std::string error;
        ASSERT_TRUE(pty->open(&error)) << error;
        ptyChannel = std::make_unique<platform::FdChannel>(loop);
        ptyChannel->attach(pty->controllerFd());
        modem->attachDte(*ptyChannel);
        com.SetSerialPort(nullptr);  // the window's own termios port
        loop.setDescriptorSettle(20);
        // The modem modes' port is "COM 1"; its device is the pseudo-terminal.
        Write(comm_settings::kPortsSection, "COM 1", pty->deviceName());
    }
    modem->connectPanel(*panel);
    com.Create();
    com.SetVisible(true);
    CTarvModels& models = site.test.context().app().m_models;
    const panelsim::PanelIdentity& id = panel_config->identity;
    // The model is looked up by the panel's own identity, so the preset must match a model built
    // in the constructor.
    CTarvModel* model = models.FindModel(CTarvModel::MakeKey(id.family, id.type, id.subtype));
    ASSERT_NE(model, nullptr);
    site.Document().SetModel(model);
    ASSERT_TRUE(site.Document().NewFromTemplate());
    // Comes last because it needs the model and the first table of the new document.
    SetSiteNumbers(kPanelNumber);
}

std::string ModemFixture::ModeSection(int mode) const { return comm_settings::ModeSection(mode, 0); }

void ModemFixture::Write(const std::string& section, const std::string& entry, const std::string& value) {
    site.test.context().service().WriteSetting(section, entry, value);
}

void ModemFixture::UseMode(int mode) {
    Write(comm_settings::WorkingModeSection(0), "Mode", std::to_string(mode));
    // Only the three callback modes get a number for the panel to call back.
    if (mode == PSTN_Callback || mode == GSM_DTMF_Callback || mode == GSM_DigitalCallback)
        Write(ModeSection(mode), "CallbackPhone", kCallbackNumber);
    // One number with the channel's mode.
    session.SetSiteBinding(0);
}

void ModemFixture::SetSiteNumbers(const std::string& primary, const std::string& secondary, int secondary_mode) {
    CTarvDoc& document = site.Document();
    CTableDef* account = document.GetTableById(0);
    const CTarvModel* model = document.GetModel();
    ASSERT_TRUE(account && model);
    account->SetValue(0, model->GetPrimaryPhoneField(), primary);
    // A negative field index means the model has no such field, and it is skipped. A secondary
    // mode of 0 or less leaves the stored mode as it is.
    if (model->GetSecondaryPhoneField() >= 0) account->SetValue(0, model->GetSecondaryPhoneField(), secondary);
    if (model->GetSecondaryCommModeField() >= 0 && secondary_mode > 0)
        account->SetValue(0, model->GetSecondaryCommModeField(), std::to_string(secondary_mode));
}

bool ModemFixture::Connect(const std::string& code) {
    session.SetDownloadCode(code);
    if (com.Connect(1) == 0) return false;
    // The flags must equal kLoggedIn exactly, so a session with any other flag still set counts as
    // not connected.
    return com.connectionState == kModemDataLine && session.GetSessionFlags() == CPanel::kLoggedIn;
}

bool ModemFixture::UploadMatches() {
    // A recognisable pattern in the panel's settings: a stretch clear of
    // its clock and codes for the models read whole, the addresses of the
    // first table for those read table by table.
    std::vector<std::uint32_t> addresses;
    const CTarvModel* model = site.Document().GetModel();
    if (model && model->type >= 7) {
        if (CTableDef* table = site.Document().GetTableById(1)) table->AddTransferAddresses(addresses);
    } else {
        for (std::uint32_t a = 0x100; a < 0x200; ++a) addresses.push_back(a);
    }
    // With no addresses the comparison below would pass without having checked a byte.
    if (addresses.empty()) return false;
    std::vector<std::uint8_t> pattern;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // The cast keeps the low 8 bits: index 0 gives 7, index 19 gives 254, and index 20 gives
        // 267, stored as 11. As 13 is odd, 256 neighbouring indexes all get different values, so a
        // shifted block shows up.
        pattern.push_back(static_cast<std::uint8_t>(i * 13 + 7));
        panel->memory().poke(addresses[i], std::vector<std::uint8_t>{pattern.back()});
    }
    if (!session.CustomizedFullUpload(2)) return false;
    // The upload is only started above and runs on the loop. The flag also clears when a transfer
    // ends badly, which is why IsUploaded is asked next.
    if (!loop.runUntil([&] { return !(session.GetSessionFlags() & CPanel::kWholeUpload); }, 600000)) return false;
    if (!session.IsUploaded()) return false;
    for (std::size_t i = 0; i < addresses.size(); ++i)
        if (session.Image().Byte(addresses[i]) != pattern[i]) return false;
    return true;
}

bool ModemFixture::Shown(int text_id) const { return CountShown(site.test.presenter, text_id) > 0; }

std::string ModemFixture::ShownText(int style_icon) const {
    // The mask keeps the icon bits and drops the button bits, so a style of 0x31 matches icon
    // 0x30. The first match wins, and no match gives an empty string.
    for (const platform::MessageRequest& request : site.test.presenter.shown)
        if ((request.style & 0xF0) == static_cast<unsigned>(style_icon)) return request.text;
    return {};
}

bool ModemFixture::LoggedLine(const std::string& text) const {
    // A part of a line is enough for a match.
    for (const std::string& logged : com.MessagesLog().GetLines())
        if (logged.find(text) != std::string::npos) return true;
    return false;
}
