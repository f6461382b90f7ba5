/*
 * Carries out script commands on a panel and reports the outcome as a Result: an exit code, a
 * closing line and output lines. Options::Parse turns arguments into commands; Run finds the home
 * folder, builds the application context and hands over to Session. Session::Run stores the link
 * options, logs in, works the commands in order on the application's current site document and
 * logs out, stopping at the first step that fails. The adm command branches off before the login,
 * because the batch engine logs in for each account. MessageTrail keeps what the session said, so
 * failures can quote it.
 */
#include "panel_driver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "link/com_dlg.h"
#include "link/gateway_connection_status.h"
#include "link/gateway_link.h"
#include "link/serial_device_path.h"
#include "model/communication_settings.h"
#include "model/download_code.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/presenter.h"
#include "platform/program_file.h"
#include "platform/text.h"
#include "registry/link_types.h"
#include "shell/context_builder.h"
#include "shell/home_folder.h"
#include "shell/panel_login.h"
#include "shell/startup_steps.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/panel_adm_session.h"

namespace panel_driver {

namespace {

// Longer than any give-up of the session timer: the session ends first.
constexpr int kTransferWait_ms = 30 * 60 * 1000;
// How often the driver looks at a window an operator would answer.
constexpr int kOperatorLook_ms = 500;

// The main window's views as a program without windows has them: a grid
// that shows the table the driver selects.
class HeadlessViews : public SiteViews {
public:
    bool HasTableGrid() const override { return true; }
    void OnTableValueChanged(int, std::uint32_t) override {}
    void CommitTableEdit() override {}
    void FillTree() override {}
    void FillTableTabs() override {}
    void UpdateAllViews(int) override {}
    void SetStatusText(const std::string&) override {}
    void ShowPanelState(int) override {}
};

// The output list starts empty; Session::Run puts the lines gathered so far into a failed step
// before it returns it.
Result Fail(const std::string& text, int code = 1) { return Result{code, "error: " + text, {}}; }

// The session's messages pass to the driver's presenter and are kept, so
// that a failure can say what the session said.
class MessageTrail : public platform::Presenter {
public:
    // Holds only a reference, so the presenter passed in must outlive the trail.
    explicit MessageTrail(platform::Presenter& shown) : m_shown(shown) {}
    // Shown (or printed) as the driver's presenter does it, and answered as
    // an unattended run answers: Yes to a question, OK to anything else.
    int showMessage(const platform::MessageRequest& request) override {
        m_texts.push_back(request.text);
        // The answer of the driver's presenter is dropped: it gives the default button, which may
        // be No where an unattended run has to go on.
        m_shown.showMessage(request);
        return UnattendedAnswer(request.style);
    }
    // Looks through the buttons the style offers, so a Yes/No and a Yes/No/Cancel question both
    // get Yes, whichever button is their default.
    static int UnattendedAnswer(unsigned style) {
        for (int i = 0; i < platform::mb::buttonCount(style); ++i)
            if (platform::mb::buttonAt(style, i) == platform::mb::IdYes) return platform::mb::IdYes;
        return platform::mb::IdOk;
    }
    // A mark is the count of messages so far. The list is only appended to, so a mark stays valid
    // as the start index for Since.
    std::size_t Mark() const { return m_texts.size(); }
    // The messages since the mark, as one line.
    std::string Since(std::size_t mark) const {
        std::string line;
        for (std::size_t i = mark; i < m_texts.size(); ++i) {
            const std::string text = OneLineMessage(m_texts[i]);
            // Messages that come out empty as one line are skipped before the separator is added,
            // so "a", "" and "b" give "a; b".
            if (text.empty()) continue;
            if (!line.empty()) line += "; ";
            line += text;
        }
        return line;
    }

private:
    platform::Presenter& m_shown;
    std::vector<std::string> m_texts;
};

// Takes plain digits only, so a sign, a space or an empty text is refused, and at most six of
// them, which keeps the value far from overflow: "000080" gives 80, "0000080" is refused. out may
// be set even when the range test fails, so callers use it only on true.
bool ParseNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return false;
    out = platform::parseLeadingInt(text);
    return out >= low && out <= high;
}

// The download code: a file, else the environment, else the stored one.
std::string DownloadCode(const Options& options, CService& service) {
    // A code file that was named but cannot be read gives an empty code, not the next source.
    // LogIn then stops with its message, and no code from elsewhere is tried on the panel.
    if (!options.codeFile.empty()) {
        if (auto bytes = platform::readFile(options.codeFile, 64))
            return platform::trim(std::string(bytes->begin(), bytes->end()));
        return {};
    }
    // A variable that is set but empty counts as not set.
    if (const char* code = std::getenv("TARV_DOWNLOAD_CODE"); code && *code) return platform::trim(code);
    return StoredDownloadCode(service);
}

// One run of the driver. It holds references to the options, the context and the trail, so all
// three must outlive it; the Run function at the end declares them first. The gateway link is
// installed by the constructor, before any step can open a link.
class Session {
public:
    Session(const Options& options, AppContext& context, const MessageTrail& trail)
        : m_options(options), m_context(context), m_trail(trail), m_gateway(InstallGatewayLink(context)) {}

    Result Run();

private:
    bool UseLinkOptions();
    // A modem mode without --phone dials the number of the first site to
    // download; false when there is none.
    bool TakeNumberFromSite();
    void CancelFailedGatewayWindow();
    Result LogIn();
    Result Upload(const Command& command);
    Result Download(const Command& command);
    // The commands that print take the run's result and append their lines to its output; the
    // Result they return carries only the exit code and the closing line.
    Result EventLog(Result& result);
    Result SetClock();
    Result ReadClock(Result& result);
    // The automatic download mode over the batch tables until no task waits.
    Result Adm();
    bool WaitWhile(std::uint32_t bits);
    std::string FullPath(const std::string& site) const;
    // Ends the session after a failed step: politely while it still stands.
    void EndAfterFailure();

    const Options& m_options;
    AppContext& m_context;
    const MessageTrail& m_trail;
    GatewayLink& m_gateway;
    // Set after the login and kept apart from the document's model, which a download replaces with
    // that of its site file.
    CTarvModel* m_panelModel = nullptr;  // the identified panel's
    bool m_siteFromFile = false;         // a download opened a site file
};

// Runs the loop until all the given flag bits are clear or the wait is over. The return value says
// only whether the session still stands, not whether the transfer succeeded, so callers also ask
// the panel for the outcome.
bool Session::WaitWhile(std::uint32_t bits) {
    CPanel& panel = m_context.panel();
    m_context.loop().runUntil([&] { return (panel.GetSessionFlags() & bits) == 0; }, kTransferWait_ms);
    return (panel.GetSessionFlags() & CPanel::kLoggedIn) != 0;
}

// Resolves against the current directory and does not need the file to exist, as an upload names a
// new one. When that fails the text is used as given.
std::string Session::FullPath(const std::string& site) const {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(site, error);
    return error ? site : path.string();
}

// Writes the link given on the command line into the settings and then reads the working mode
// back, so the checks at the end are the same for a new and a stored link. With neither --serial
// nor --tcp the stored link is left as it is. The settings sections depend on the channel, so Run
// must set m_nInstance first.
bool Session::UseLinkOptions() {
    CService& service = m_context.service();
    const int channel = m_context.app().m_nInstance;
    // Stored as the options page stores them, so the program uses them too.
    if (!m_options.serialDevice.empty()) {
        // A serial link takes three entries: the mode, the port name the mode uses, and the device
        // behind that name. With --com 3 the name for port 3 goes into CommPort and is also the
        // key the device is stored under.
        service.WriteSetting(comm_settings::WorkingModeSection(channel), "Mode", "0");
        service.WriteSetting(comm_settings::ModeSection(Serial, channel), "CommPort",
                             comm_settings::PortName(m_options.comPort));
        service.WriteSetting(comm_settings::kPortsSection, comm_settings::PortName(m_options.comPort),
                             m_options.serialDevice);
    } else if (!m_options.tcpAddress.empty()) {
        service.WriteSetting(comm_settings::WorkingModeSection(channel), "Mode", "10");
        service.WriteSetting(comm_settings::ModeSection(TcpIp, channel), "Remote IP", m_options.tcpAddress);
        service.WriteSetting(comm_settings::ModeSection(TcpIp, channel), "Remote Port",
                             platform::format("%d", m_options.tcpPort));
    }
    // A number from --phone is taken over only in a modem mode; in other modes it has no effect.
    // TakeNumberFromSite later sees it as already set and leaves the sites alone.
    const int mode = m_context.comDlg().GetWorkingMode("0");
    if (CComDlg::IsModemMode(static_cast<unsigned char>(mode)) && !m_options.phone.empty())
        m_context.comDlg().SetDialNumber(m_options.phone);
    // Every mode with a link of its own; 3 and 5 are obsolete.
    return LinkModeOf(mode).transport != LinkTransportKind::None;
}

// Returns true at once when no number is needed or one is already set. Otherwise it opens the site
// of the first download command and reads the phone field from row 0 of table 0. Later downloads
// are not tried when that site has no number.
bool Session::TakeNumberFromSite() {
    CComDlg& com = m_context.comDlg();
    if (!CComDlg::IsModemMode(static_cast<unsigned char>(com.GetWorkingMode("0"))) || !com.GetDialNumber().empty())
        return true;
    // The number of the site the first download writes: the panel it is for.
    for (const Command& command : m_options.commands) {
        if (command.verb != "download") continue;
        CTarvDoc* document = m_context.app().GetDocument();
        if (!document->OnOpenDocument(FullPath(command.site))) return false;
        const CTarvModel* model = document->GetModel();
        const CTableDef* account = document->GetTableById(0);
        // Without a model there is no phone column; -1 then leads to an empty number and so to
        // false.
        const int column = model ? model->GetPrimaryPhoneField() : -1;
        // Kept as a string of its own, because the document it comes from is replaced before the
        // number is used.
        const std::string number = account && column >= 0 ? platform::trim(account->GetValue(0, column)) : "";
        // The panel's identification makes the session's site, as without a number.
        m_context.app().SetDocument(std::make_unique<CTarvDoc>());
        if (number.empty()) return false;
        com.SetDialNumber(number);
        return true;
    }
    return false;
}

// Called by the timer that Run starts. Both tests are needed: a window that is visible but has not
// failed belongs to a connection still being made, which must not be cancelled.
void Session::CancelFailedGatewayWindow() {
    CGatewayConnectionStatus& window = m_gateway.StatusWindow();
    // The operator's Cancel on a failure on show: nobody waits here.
    if (window.IsVisible() && window.IsFailed()) window.OnCancel();
}

Result Session::LogIn() {
    CPanel& panel = m_context.panel();
    panel.SetDownloadCode(DownloadCode(m_options, m_context.service()));
    // Checked before the link is opened, so a code such as "12A" or "12G4" ends the run without
    // dialling the panel.
    if (panel.DownloadCode().size() != 4 || !CService::IsHexText(panel.DownloadCode()))
        return Fail("no download code of four hex digits (give --code-file, TARV_DOWNLOAD_CODE or store one)", 2);
    // As the Session menu's Login: the session, then a newer panel's
    // protocol generation.
    const std::size_t mark = m_trail.Mark();
    // The mark is taken just before the login, so that a failure quotes the login's own messages
    // and not those of the setup.
    const PanelLoginResult login = PanelLogin::Run(m_context);
    if (login.outcome == PanelLoginResult::Outcome::LoggedIn) return Result{0, "ok", {}};
    if (login.outcome == PanelLoginResult::Outcome::NoLink) {
        CComDlg& com = m_context.comDlg();
        // The most exact reason wins: the link's own error, then a negative gateway status in
        // gateway mode, then the modem's answer, and last whatever the session said. If all are
        // empty the message stands without a reason.
        std::string why = com.lastLinkError;
        if (why.empty() && com.GetWorkingMode("0") == Gateway && com.gatewayStatusCode < 0)
            why = platform::format("gateway status %d: %s", com.gatewayStatusCode, com.gatewayStatusText.c_str());
        if (why.empty() && !com.lastFailureAnswer.empty()) why = "modem answer " + com.lastFailureAnswer;
        if (why.empty()) why = m_trail.Since(mark);
        return Fail("the link could not be opened" + (why.empty() ? std::string() : ": " + why));
    }
    // Both states are read before Logout, so that ending the session cannot change them. The
    // messages are collected after it, so they include what the logout said.
    const bool denied = panel.WasDenied();
    const bool unknown = panel.IsModelUnknown();
    panel.Logout(false);
    const std::string said = m_trail.Since(mark);
    // An unknown model is reported ahead of a refused code, and both ahead of the general
    // messages.
    if (unknown) return Fail("the panel's model is not among the model files");
    if (denied) return Fail("login refused: wrong download code" + (said.empty() ? std::string() : " (" + said + ")"));
    if (!said.empty()) return Fail("login refused: " + said);
    return Fail("the panel did not log in");
}

// The flag is read at the moment of the call, since the failed step may itself have lost the
// session; Logout is told whether a login still stands.
void Session::EndAfterFailure() {
    CPanel& panel = m_context.panel();
    panel.Logout((panel.GetSessionFlags() & CPanel::kLoggedIn) != 0);
}

// Reads the panel into the current document and saves that as the site file. The first upload uses
// the document the login left; after a download the document holds another site and is first made
// anew from the template.
Result Session::Upload(const Command& command) {
    CPanel& panel = m_context.panel();
    CTarvDoc* document = m_context.app().GetDocument();
    if (m_siteFromFile) {
        // A site a download opened is not this upload's: a new one from the
        // panel model's template.
        document->SetModel(m_panelModel);
        // The mark of a foreign site is cleared only once the template is in place, so a second
        // upload in a row does not start from the template again.
        if (!document->NewFromTemplate()) return Fail("no template site for " + m_panelModel->name);
        m_siteFromFile = false;
    }
    const CTarvModel* model = document->GetModel();
    if (!model) return Fail("no site model after login");
    const std::size_t mark = m_trail.Mark();
    // Quotes only messages that came after the mark, so what earlier commands said does not turn
    // up in this failure.
    auto failed = [&] {
        const std::string said = m_trail.Since(mark);
        return Fail("the upload failed" + (said.empty() ? std::string() : ": " + said));
    };
    if (!panel.CustomizedFullUpload(2)) return failed();
    // The call above only starts the transfer. A session that still stands is not enough here, as
    // the wait may have run out; the panel must also report the upload as done.
    if (!WaitWhile(CPanel::kWholeUpload) || !panel.IsUploaded()) return failed();
    const std::string path = FullPath(command.site);
    // Saving comes last, so a failed upload leaves no half-filled site file behind.
    if (!document->OnSaveDocument(path)) return Fail("the site could not be saved to " + path);
    return Result{0, "ok: uploaded " + model->name + " into " + path, {}};
}

// Opens the site file, checks it against the logged-in panel and writes it. The two models are
// compared by key before FullDownload, so a site of the wrong model is refused while the panel is
// still untouched.
Result Session::Download(const Command& command) {
    CPanel& panel = m_context.panel();
    CTarvDoc* document = m_context.app().GetDocument();
    // Each download writes its own site file, whatever an earlier step left
    // in the document.
    const std::string path = FullPath(command.site);
    if (!document->OnOpenDocument(path)) return Fail("cannot open " + command.site);
    // From here on the document holds a file's content, which tells a later upload to begin with a
    // new site.
    m_siteFromFile = true;
    const CTarvModel* model = document->GetModel();
    if (!model) return Fail("no site model in " + command.site);
    // A script never writes a site into a panel of another model.
    if (model->GetKey() != m_panelModel->GetKey()) return Fail("the panel's model is not the site's");
    // The driver was asked to write: no question about a previous upload.
    panel.SetUploaded(true);
    if (!panel.FullDownload()) return Fail("the download failed");
    // An older panel's whole memory goes block by block on the acknowledges;
    // chosen tables and newer panels are written by the time it returns.
    if (panel.GetSessionFlags() & CPanel::kBlockDownload) {
        // The flag is still set, so blocks remain to be sent and the loop has to run for them. The
        // end of the wait proves nothing by itself, hence the question whether the block download
        // finished.
        if (!WaitWhile(CPanel::kBlockDownload) || !panel.BlockDownloadFinished()) return Fail("the download failed");
    } else if (!(panel.GetSessionFlags() & CPanel::kLoggedIn)) {
        // With no block transfer under way, a lost login is the sign that the write broke off.
        return Fail("the download failed");
    }
    return Result{0, "ok: downloaded " + path, {}};
}

// Reads the log area from the panel, loads the table from the image, selects it and decodes it.
// The order matters: each step works on what the one before it left, and the decoding call is
// given no table, so the log is selected first.
Result Session::EventLog(Result& result) {
    CPanel& panel = m_context.panel();
    CTarvDoc* document = m_context.app().GetDocument();
    CTableDef* log = FindTableById(7);
    if (!log) return Fail("the site has no event log");
    std::vector<std::uint32_t> addresses;
    // The first call fills the address list that the second one reads from the panel; any answer
    // other than 1 means there is nothing to go on with.
    if (panel.PrepareRssiUpload(log, addresses) != 1 || !panel.UploadDiagnosticTables(addresses, log->GetName()))
        return Fail("the event log could not be read");
    panel.LoadTableFromImage(true, log, false);
    // SelectTable takes a position among the tables, not an id, so id 7 is translated first.
    document->SelectTable(document->GetTableIndexById(7));
    std::vector<std::string> texts;
    const int records = panel.DecodeEventLog(texts);
    // The texts come as one flat list with six to a record: 12 texts give two lines, from 0 and
    // from 6. Writing the test as i + 5 < size keeps an incomplete record out and also holds for
    // an empty list, where size() - 5 would wrap round.
    for (std::size_t i = 0; i + 5 < texts.size(); i += 6)
        result.output.push_back(texts[i] + " | " + texts[i + 1] + " | " + texts[i + 2] + " | " + texts[i + 3] + " | " +
                                texts[i + 4] + " | " + texts[i + 5]);
    return Result{0, platform::format("ok: %d event log records", records), {}};
}

// Sending is not enough: the clock counts as set only when the panel's reply has arrived too.
Result Session::SetClock() {
    CPanel& panel = m_context.panel();
    if (!panel.SetPanelDateTime(GetTimeZoneCorrection()) || !panel.WaitForReply(0))
        return Fail("the clock was not set");
    return Result{0, "ok: clock set", {}};
}

Result Session::ReadClock(Result& result) {
    std::vector<std::uint8_t> date, time, flags;
    if (!m_context.panel().ReadPanelClock(date, time, flags)) return Fail("the clock could not be read");
    // Both lists run from the smallest unit up, with the year counted from 2000. A date of 5, 3,
    // 24 and a time of 30, 15, 9 print as 2024-03-05 09:15:30. The flags are read along but not
    // printed.
    result.output.push_back(
        platform::format("%04d-%02d-%02d %02d:%02d:%02d", 2000 + date[2], date[1], date[0], time[2], time[1], time[0]));
    return Result{0, "ok: clock read", {}};
}

// The engine's report: its lines on standard error when asked for; the
// first time it idles (no task waits) the run ends.
class AdmReport : public CADMReport {
public:
    AdmReport(CADM& engine, bool verbose) : m_engine(engine), m_verbose(verbose) {}
    void AddReportLine(const std::string& text) override {
        if (m_verbose) std::fprintf(stderr, "panel-driver: adm: %s\n", text.c_str());
        // The comparison is with the engine's exact report text. If that wording changes, this
        // stop no longer takes effect and the run goes on waiting for tasks.
        if (text == "Idle...") m_engine.SetStop(true);
    }
    void StartProgress(const TaskProgress&, const std::string&, const std::string&) override {}
    // Called with an account's result, where any value but 0 counts as a success: results of 1, 0
    // and 1 give three worked and two succeeded.
    int StepProgress(int result) override {
        ++worked;
        succeeded += result != 0;
        return 0;
    }
    int worked = 0;
    int succeeded = 0;

private:
    CADM& m_engine;
    bool m_verbose;
};

// Runs the batch engine instead of the command list. The connection, the sites store, the host and
// the panel session are declared before the engine, which uses them through references, so they
// outlive it on every way out.
Result Session::Adm() {
    CTarvApp& app = m_context.app();
    CService& service = m_context.service();
    CSQLConnection connection;
    if (!m_options.connectionFile.empty()) {
        const auto bytes = platform::readFile(m_options.connectionFile, 4096);
        if (!bytes) return Fail("cannot read " + m_options.connectionFile.string(), 2);
        connection.Connect(platform::trim(std::string(bytes->begin(), bytes->end())));
    }
    // Tested for both cases, a connection string from the file and none given.
    if (!connection.IsConnected()) return Fail("no database connection");
    app.m_pSQLConnection = &connection;
    // The application holds a plain pointer to a local connection. This guard is declared after
    // the connection, so it clears the pointer before the connection is destroyed, on early
    // returns as well.
    struct ConnectionRelease {
        CTarvApp& app;
        ~ConnectionRelease() { app.m_pSQLConnection = nullptr; }
    } connection_release{app};
    // A code given to the driver becomes the station's stored code, which
    // the engine logs every account in with.
    const std::string code = DownloadCode(m_options, service);
    // Written only when it differs from the stored code. If the write fails the run stops, as the
    // engine would otherwise log in with the old code.
    if (!code.empty() && code != StoredDownloadCode(m_context.services().settings) &&
        !m_context.services().settings.WriteProtectedSetting(kDownloadCodeSection, kDownloadCodeEntry, code))
        return Fail("the download code could not be stored");
    std::unique_ptr<CClientsInterface> sites = MakeSitesStore(&connection);
    if (!sites) return Fail("no sites store on the database");
    // The engine works on a site document of a model; each account opens its own file.
    CTarvDoc* document = app.GetDocument();
    document->SetModel(app.m_models.GetNext(nullptr));
    if (!document->NewFromTemplate()) return Fail("no template site");
    AdmHostOverService host(service, service, app);
    PanelAdmSession link(m_context.panel(), m_context.comDlg());
    // The engine asks for its database by kind; for anything but SQL Server it gets a null
    // pointer.
    CADM engine(m_context.services(), m_context.loop(), host, link, [&](int kind) -> std::unique_ptr<CADMDBInterface> {
        if (kind != CADM::SqlServer) return nullptr;
        return std::make_unique<CADMSQLServerDB>(connection, *sites, host.InstanceTag());
    });
    AdmReport report(engine, m_options.verbose);
    // The sink must be set before Run, because it is the report that tells the engine to stop when
    // it idles.
    engine.SetReportSink(&report);
    engine.SetDBType(CADM::SqlServer);
    engine.SetMaxRetries(service.GetSetting("Advance", "RetriesForTask", "0"));
    m_context.comDlg().Create();
    // This program's automatic download: the dial dialog redials and stays silent.
    app.commandBusyMask |= CPanel::kSqlAutomaticDownload;
    const int ran = engine.Run();
    // Taken back straight after the run, so the bit covers the engine's work and nothing else.
    app.commandBusyMask &= ~CPanel::kSqlAutomaticDownload;
    m_context.comDlg().Destroy();
    // A run that ended badly after working some accounts is still reported with its counts.
    // Accounts with errors do not change the exit code either; they show as the gap between the
    // two numbers, as in "worked 3 accounts, 2 without errors".
    if (!ran && report.worked == 0) return Fail("the automatic download could not run: " + engine.GetInitError());
    return Result{0,
                  platform::format("ok: adm as %s worked %d accounts, %d without errors", host.InstanceTag().c_str(),
                                   report.worked, report.succeeded),
                  {}};
}

// Everything that can be checked without the panel comes first: model files, link mode, site files
// and the number to dial. Only then does it log in, once for all commands. Expects at least one
// command, which Parse ensures unless help was asked for.
Result Session::Run() {
    CTarvApp& app = m_context.app();
    LoadLoginOptions(app);
    app.m_models.LoadAll(app.m_strHomeDir);
    if (app.m_models.GetCount() == 0) return Fail("no panel model files in " + app.m_strHomeDir);
    app.SetDocument(std::make_unique<CTarvDoc>());
    HeadlessViews views;
    app.m_siteHooks.views = &views;
    // The hooks keep a plain pointer to the local views. Declared after them, this guard resets
    // the pointer before they are destroyed, whichever return is taken.
    struct ViewsRelease {
        CTarvApp& app;
        ~ViewsRelease() { app.m_siteHooks.views = nullptr; }
    } release{app};
    // Must precede UseLinkOptions, which takes the settings channel from it.
    app.m_nInstance = m_options.instance;
    if (!UseLinkOptions()) return Fail("the stored communication mode has no link (an obsolete mode)", 2);
    // Leaves before the communication dialog is created and the login is made, as Adm creates its
    // own dialog and the engine opens the sessions.
    if (m_options.commands.front().verb == "adm") return Adm();
    CPanel& panel = m_context.panel();
    // Sites to download must be there before anything is asked of the panel;
    // each is opened by its own step.
    for (const Command& command : m_options.commands) {
        std::error_code error;
        if (command.verb == "download" && !std::filesystem::is_regular_file(FullPath(command.site), error))
            return Fail("cannot open " + command.site);
    }
    if (!TakeNumberFromSite())
        return Fail("no number to dial: give --phone, or download a site that has its phone number", 2);
    // A gateway failure stays on show until Cancel: the driver presses it.
    struct TimerRelease {
        // Stops the timer on every return, since its callback uses this session. It is started
        // before the login so that it can act while the login waits on the loop.
        platform::Loop& loop;
        platform::TimerId id;
        ~TimerRelease() { loop.killTimer(id); }
    } gateway_operator{m_context.loop(),
                       m_context.loop().startTimer(kOperatorLook_ms, [this] { CancelFailedGatewayWindow(); })};
    // The panel's model makes a new site.
    panel.SetSiteBinding(CPanel::kBindNewSite);
    CComDlg& com = m_context.comDlg();
    com.Create();
    com.SetVisible(m_options.log);
    if (m_options.log) com.OnSaveToLog(true);
    Result login = LogIn();
    if (login.exitCode != 0) return login;
    // The login has put the identified model into the document. It is remembered now, because the
    // first download would replace it.
    m_panelModel = app.GetDocument()->GetModel();
    if (!m_panelModel) {
        EndAfterFailure();
        return Fail("the panel's model is not among the model files");
    }

    Result result{0, "ok", {}};
    std::vector<std::string> done;
    for (const Command& command : m_options.commands) {
        // The last branch stands for "clock", the one verb left: Parse lets no other word through,
        // and adm has already been handled.
        Result step;
        if (command.verb == "upload")
            step = Upload(command);
        else if (command.verb == "download")
            step = Download(command);
        else if (command.verb == "eventlog")
            step = EventLog(result);
        else if (command.verb == "setclock")
            step = SetClock();
        else
            step = ReadClock(result);
        // The rest of the commands are dropped. Lines that earlier commands printed are handed
        // over, so the script still gets them along with the error.
        if (step.exitCode != 0) {
            EndAfterFailure();
            step.output = result.output;
            return step;
        }
        // Cuts the leading "ok: ", which every step's success line must therefore have: "ok: clock
        // set" is kept as "clock set".
        done.push_back(step.line.substr(4));
    }
    panel.Logout(true);
    com.Destroy();
    std::string line = "ok";
    // Joins the steps into one line, such as "ok: clock set; clock read".
    for (std::size_t i = 0; i < done.size(); ++i) line += (i == 0 ? ": " : "; ") + done[i];
    result.line = line;
    return result;
}

}  // namespace

// Reads the arguments from left to right; an option with a value also consumes the argument after
// it. Checks that involve several options wait until the loop is done, so their order on the
// command line does not matter.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options options;
    auto fail = [&](const std::string& text) {
        error = text;
        return std::optional<Options>();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        // Empty when nothing follows. The number options need no test for a missing value, because
        // ParseNumber and the search for a colon refuse an empty text.
        const std::string value = has_value ? args[i + 1] : std::string();
        long number = 0;
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--home" || a == "--config" || a == "--data" || a == "--code-file" || a == "--serial" || a == "--phone" ||
                   a == "--connection-file") {
            if (!has_value) return fail(a + " needs a value");
            if (a == "--connection-file") options.connectionFile = value;
            if (a == "--home") options.home = value;
            if (a == "--config") options.configRoot = value;
            if (a == "--data") options.dataRoot = value;
            if (a == "--code-file") options.codeFile = value;
            if (a == "--serial") options.serialDevice = value;
            if (a == "--phone") {
                // Besides digits the set allows dial modifiers such as commas, T and W. Anything
                // else, a space or a dash included, is refused here and not passed on to the
                // modem.
                if (value.empty() || value.find_first_not_of("0123456789*#+,ABCDabcdPpTtWw") != std::string::npos)
                    return fail("--phone needs a number to dial (digits, *, #, +, A-D, P, T, W and commas)");
                options.phone = value;
            }
            ++i;
        } else if (a == "--instance") {
            if (!ParseNumber(value, 0, 99, number)) return fail("--instance needs a number from 0 to 99");
            options.instance = static_cast<int>(number);
            ++i;
        } else if (a == "--com") {
            if (!ParseNumber(value, 1, 255, number)) return fail("--com needs a port number from 1 to 255");
            options.comPort = static_cast<int>(number);
            ++i;
        } else if (a == "--tcp") {
            // Splits at the last colon, so an address may contain colons itself: "::1:7000" gives
            // the address "::1" and port 7000.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || !ParseNumber(value.substr(colon + 1), 1, 65535, number))
                return fail("--tcp needs ADDRESS:PORT");
            options.tcpAddress = value.substr(0, colon);
            options.tcpPort = static_cast<int>(number);
            ++i;
        } else if (a == "--log") {
            options.log = true;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "upload" || a == "download") {
            if (!has_value) return fail(a + " needs a site file");
            options.commands.push_back({a, value});
            ++i;
        } else if (a == "eventlog" || a == "setclock" || a == "clock" || a == "adm") {
            options.commands.push_back({a, ""});
        } else {
            return fail("unknown argument: " + a);
        }
    }
    if (!options.serialDevice.empty() && !options.tcpAddress.empty()) return fail("give --serial or --tcp, not both");
    // Help is the one request that may come without a command; main prints the usage and returns
    // before a session is made.
    if (!options.help && options.commands.empty()) return fail("no command given");
    for (const Command& command : options.commands)
        if (command.verb == "adm" && options.commands.size() > 1) return fail("adm is a command of its own");
    return options;
}

// Printed to standard output for --help and to standard error after a bad argument. The defaults
// and rules named here are kept in other places, so a change there needs one here as well.
std::string Options::Usage() {
    return "usage: panel-driver [options] command...\n"
           "commands, run in order after the login:\n"
           "  upload SITE      upload the panel into a new site file SITE\n"
           "  download SITE    download the site file SITE to the panel (a site of the panel's model)\n"
           "  eventlog         read the event log and print its records\n"
           "  setclock         set the panel's clock from this computer's\n"
           "  clock            print the panel's clock\n"
           "  adm              the automatic download mode over the batch tables until no\n"
           "                   task waits (alone; the accounts' sites say whom to dial)\n"
           "options:\n"
           "  --home DIR       the program's home folder with the model files (default:\n"
           "                   TARV_HOME, else the one beside the program)\n"
           "  --config DIR     the settings' root folder (default: the user's)\n"
           "  --data DIR       the data's root folder (default: the user's)\n"
           "  --serial DEVICE  the serial cable on DEVICE, stored as the device of COM <n>\n"
           "  --com N          that COM number (default 1)\n"
           "  --tcp ADDR:PORT  TCP/IP to the panel at ADDR:PORT\n"
           "                   (either is stored in the settings as the working mode and its\n"
           "                   port or address, as the options page stores them, and stays\n"
           "                   for the program; without either, the stored link is used:\n"
           "                   serial cable, modem, gateway or TCP/IP)\n"
           "  --phone NUMBER   the number a stored modem mode dials (default: the phone\n"
           "                   number of the first site to download)\n"
           "  --code-file F    read the download code from file F; else TARV_DOWNLOAD_CODE,\n"
           "                   else the stored download code\n"
           "  --connection-file F  adm: the database's connection string from file F (else\n"
           "                   the stored one)\n"
           "  --instance N     the instance number (its settings channel, the tag of its claims)\n"
           "  --log            save the messages log (codes masked) in the home folder\n"
           "  --verbose        show the session's messages on standard error\n";
}

// Declares the trail before the context and the context before the session, so each is destroyed
// before what it refers to. The context gets the trail as its presenter, not the caller's, which
// is how the messages come to be recorded.
Result Run(const Options& options, platform::Loop& loop, platform::Presenter& presenter) {
    const HomeFolder home = FindHomeFolder(options.home, platform::programFile());
    if (home.folder.empty()) return Fail("no home folder: " + home.error, 2);
    MessageTrail trail(presenter);
    ContextOptions context_options;
    context_options.loop = &loop;
    context_options.presenter = &trail;
    context_options.configRoot = options.configRoot;
    context_options.dataRoot = options.dataRoot;
    context_options.workingDirectory = home.folder;
    const auto context = BuildAppContext(std::move(context_options));
    Session session(options, *context, trail);
    return session.Run();
}

}  // namespace panel_driver
