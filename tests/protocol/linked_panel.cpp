/*
 * Joins the program's core to a simulated panel over an in-memory pipe, so that protocol tests run
 * a whole session on virtual time. The constructor writes and opens a site, attaches the panel to
 * one end of the pipe and gives the other to the communication dialog. LogIn then connects, and
 * PollUntil drives the loop while queries run. A trace on the panel stores every frame by
 * direction; tests read those sent to it through Received, and the results through the site's
 * tables.
 */
#include "linked_panel.h"

#include "link/messages_log.h"
#include "link/progress_dlg.h"
#include "model/tarv_app.h"

namespace {

// Only the head line differs between the models; both share the same tables. Each table line is
// followed by its own columns. Tests reach cells by table id and column name, so a renamed column
// here must be renamed in the tests too.
std::string ModelOf(bool newer) {
    const std::string head = newer ? "model: name = Linked newer; type = 7; subtype = 3; template = Linked.tvx\n"
                                   : "model: name = Linked older; type = 0; subtype = 21; template = Linked.tvx\n";
    return head +
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Account number; type = panel-value\n"
           "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 4\n"
           "column: name = #; type = row-number\n"
           "column: name = Code; type = panel-value\n"
           "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 30\n"
           "column: name = #; type = row-number\n"
           "column: name = Sub Type; type = option-list; options = N/A@0|Motion@1|Smoke@21|Temperature@26|Contact@41\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "column: name = 24H RSSI; type = panel-value\n"
           "column: name = Now RSSI; type = panel-value\n"
           "column: name = Device Cfg; type = panel-value\n"
           "column: name = Walk Test; type = panel-value\n"
           "column: name = Temperature W-Test; type = panel-value\n"
           "column: name = Mark; type = panel-value; kind = enrolled-mark\n"
           "table: id = 35; name = Zone settings; flags = multi; kind = 29; rows = 30\n"
           "column: name = #; type = row-number\n"
           "column: name = Chime; type = panel-value\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 8\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "column: name = Now RSSI; type = panel-value\n"
           "table: id = 17; name = Sirens; flags = multi; kind = 40; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "table: id = 48; name = Zone status; flags = multi; kind = 47; rows = 30\n"
           "column: name = #; type = row-number\n"
           "column: name = Channel.Lst.Msg; type = panel-value\n"
           "column: name = Mode; type = panel-value\n"
           "column: name = Alarm; type = panel-value\n"
           "column: name = Open; type = panel-value\n"
           "column: name = Low Batt.; type = panel-value\n"
           "column: name = Bypass; type = panel-value\n"
           "column: name = Not Updated; type = panel-value\n"
           "table: id = 49; name = Panel status; flags = single; kind = 47; rows = 1\n"
           "column: name = AC Failure; type = panel-value\n"
           "column: name = Low Battery; type = panel-value\n"
           "column: name = Status P1; type = panel-value\n"
           "column: name = Status P2; type = panel-value\n"
           "column: name = Partition; type = panel-value\n"
           "column: name = Protocol Version; type = panel-value\n"
           "column: name = Others; type = panel-value\n"
           "table: id = 60; name = Event history; flags = multi; kind = 60; rows = 8\n"
           "column: name = #; type = row-number\n"
           "column: name = Device; type = panel-value\n"
           "column: name = Spare; type = panel-value\n"
           "column: name = Description; type = panel-value\n"
           "column: name = Time; type = panel-value\n"
           "column: name = Date; type = panel-value\n";
}

}  // namespace

// Members are initialised in the order the header declares them: site first, then the loop taken
// from it, the pipe on that loop and the port on the pipe's end. Moving a declaration can make one
// of them use another that does not exist yet.
LinkedPanel::LinkedPanel(bool newer_model, int generation)
    : loop(site.test.loop),
      pipe(loop, 0, 0),
      port(pipe.a()),
      com(site.test.context().comDlg()),
      session(site.test.context().panel()),
      layer(site.test.context().protocol()) {
    site.WriteModel("linked", ModelOf(newer_model));
    site.Open("linked");
    panelsim::PanelConfig config = *panelsim::PanelConfig::preset(newer_model ? "harbour64" : "classic30");
    // The preset's own generation is replaced, so a test can pair a newer model with an older
    // protocol, as the device query tests do with 2.
    config.protocolGeneration = generation;
    panel = std::make_unique<panelsim::SimulatedPanel>(loop, config);
    panel->attach(pipe.b());
    // The callback captures this and fills two members, so the object must stay at its address
    // while the panel is attached. Frames from the PC go to toPanel, others to fromPanel.
    panel->setTrace([this](panelsim::Direction direction, const Bytes& frame) {
        (direction == panelsim::Direction::FromPc ? toPanel : fromPanel).push_back(frame);
    });
    com.SetSerialPort(&port);
    com.Create();
    com.SetVisible(true);
    site.test.context().progressDlg().Create();
    // This is the user code the walk test sends; the download code used by LogIn is a separate
    // one. The four enrolled zones are the rows in which tests expect device results.
    SetCell(2, 0, "Code", "1234");
    for (int row = 0; row < 4; ++row) SetCell(13, row, "Enrolled", "Enrolled");
}

// The keypad and the port are destroyed before the site, which is declared first and owns the
// layer and the dialog. Both pointers are therefore cleared here, and the dialog is destroyed
// while its port still exists.
LinkedPanel::~LinkedPanel() {
    layer.currentKeypilotInterface = nullptr;
    com.Destroy();
    com.SetSerialPort(nullptr);
    if (panel) panel->detach();
}

bool LinkedPanel::LogIn() {
    session.SetDownloadCode("5555");
    if (com.Connect(1) == 0) return false;
    // The wait ends on success or as soon as the flags drop to 0, so a failed login does not use
    // up the full 60000 ms.
    loop.runUntil([this] { return (session.GetSessionFlags() & CPanel::kLoggedIn) || session.GetSessionFlags() == 0; },
                  60000);
    // The comparison is exact: a session that is logged in but has another flag set as well counts
    // as not ready.
    return session.GetSessionFlags() == CPanel::kLoggedIn;
}

// Both settings are needed for the layer to report to the recording keypad; the destructor takes
// the pointer back.
void LinkedPanel::OpenKeypad() {
    layer.currentKeypilotInterface = &keypad;
    layer.messageLayerListening = 1;
}

std::vector<LinkedPanel::Bytes> LinkedPanel::Received(std::uint8_t type) const {
    std::vector<Bytes> frames;
    // toPanel holds everything since construction, login included, in the order of arrival. The
    // size check protects the read of the type byte from frames of one byte or none.
    for (const Bytes& frame : toPanel)
        if (frame.size() > 1 && frame[1] == type) frames.push_back(frame);
    return frames;
}

std::vector<std::string> LinkedPanel::LogLines() {
    const auto& lines = com.MessagesLog().GetLines();
    return std::vector<std::string>(lines.begin(), lines.end());
}

bool LinkedPanel::Shown(const std::string& text) const {
    // A part of the message is enough, and any message shown since the start of the test counts.
    for (const auto& request : site.test.presenter.shown)
        if (request.text.find(text) != std::string::npos) return true;
    return false;
}

bool LinkedPanel::PollUntil(const std::function<bool()>& done, int timeout_ms) {
    return loop.runUntil(done, timeout_ms);
}
