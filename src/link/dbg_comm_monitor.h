#pragma once
// The traffic monitor as a controller: the raw bytes of the link as two hex
// dumps, the bytes read from the serial port (modem text included) and the
// frames handed over for sending, sixteen bytes a row, newest row on top,
// at most 100 rows each. It is created hidden at start-up and fed from then
// on whether it is shown or not; showing or hiding it empties both dumps,
// and the next byte goes on at the column where the newest row stopped.
// Bytes of a sent frame that hold codes are shown as "**", as in the
// messages log.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/signal.h"

class CDbgCommMonitor {
public:
    static constexpr int kColumns = 16;
    static constexpr std::size_t kMaxRows = 100;
    enum class Dump { Received, Sent };
    // A row of cells: a byte, or one of these.
    static constexpr int kEmptyCell = -1;
    static constexpr int kHiddenCell = -2;
    using Row = std::array<int, kColumns>;

    // The window's creation: each dump starts with one empty row.
    void Create();
    bool HasWindow() const { return m_created; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    // The Debug menu's command: shows it when hidden, hides it when shown.
    void ToggleVisible() { SetVisible(!m_visible); }

    // Each returns 1. The communications window calls them with every chunk
    // it reads from the serial port and every frame it is given to send.
    int AddReceivedBytes(const std::uint8_t* bytes, int count);
    // hidden marks the bytes that hold codes.
    int AddSentBytes(const std::uint8_t* bytes, int count, const std::vector<bool>* hidden = nullptr);

    const std::deque<Row>& GetRows(Dump dump) const { return Of(dump).rows; }
    // The next byte's column in the newest row (16: a new row comes first).
    int GetColumn(Dump dump) const { return Of(dump).column; }
    // "%02X " for a byte, "** " for a code, empty for an empty cell.
    static std::string CellText(int cell);

    platform::Signal<> changed;

private:
    struct HexDump {
        std::deque<Row> rows;
        int column = 0;
        void Restart();
        void Add(const std::uint8_t* bytes, int count, const std::vector<bool>* hidden);
    };
    const HexDump& Of(Dump dump) const { return dump == Dump::Received ? m_received : m_sent; }

    HexDump m_received;
    HexDump m_sent;
    bool m_created = false;
    bool m_visible = false;
};
