#pragma once
// The program's core and a simulated panel on one in-memory serial line,
// on virtual time, for the message layer: a site of an older model (type
// 0) or of a newer one (type 7) with the zones' and the panel's status
// tables and the device tables the results go to, logged in through the
// panel's own identification.

#include <memory>
#include <string>
#include <vector>

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "protocol/protocol2.h"
#include "protocol_fixture.h"

class LinkedPanel {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A newer model is type 7 (its device queries go through 0xB0 frames);
    // the panel reports the protocol generation given.
    LinkedPanel(bool newer_model, int generation);
    ~LinkedPanel();

    bool LogIn();
    // The keypad window's part: its interface is current and the layer listens.
    void OpenKeypad();
    void Show(int table_id) { site.Show(table_id); }
    std::string Cell(int table_id, int row, const std::string& column) { return site.Cell(table_id, row, column); }
    void SetCell(int table_id, int row, const std::string& column, const std::string& text) {
        site.SetCell(table_id, row, column, text);
    }
    // Frames the panel received with this type, and the log's lines.
    std::vector<Bytes> Received(std::uint8_t type) const;
    std::vector<std::string> LogLines();
    bool Shown(const std::string& text) const;
    // Runs the poll timer until the query ends (or the time passes).
    bool PollUntil(const std::function<bool()>& done, int timeout_ms = 600000);

    TableSite site;
    platform::VirtualLoop& loop;
    platform::MemoryPipe pipe;
    platform::MemorySerialPort port;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    CComDlg& com;
    CPanel& session;
    CProtocol2& layer;
    RecordingKeypad keypad;
    std::vector<Bytes> toPanel;
    std::vector<Bytes> fromPanel;
};
