/*
 * Turns link bytes into cells of two independent dumps and signals a change after each update.
 * Create must come first: until then, bytes and visibility changes are dropped. Cells are ints, so
 * the negative markers cannot collide with a byte.
 */
#include "link/dbg_comm_monitor.h"

#include "platform/text.h"

namespace {

CDbgCommMonitor::Row EmptyRow() {
    CDbgCommMonitor::Row row;
    row.fill(CDbgCommMonitor::kEmptyCell);
    return row;
}

}  // namespace

// Leaves one row in place, because Add writes to the front row without checking for one.
void CDbgCommMonitor::HexDump::Restart() {
    rows.clear();
    rows.push_back(EmptyRow());
}

void CDbgCommMonitor::HexDump::Add(const std::uint8_t* bytes, int count, const std::vector<bool>* hidden) {
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The mask may be shorter than the frame; bytes past its end show their values.
        const int cell = hidden && at < hidden->size() && (*hidden)[at] ? kHiddenCell : bytes[i];
        if (column < kColumns) {
            rows.front()[static_cast<std::size_t>(column)] = cell;
            ++column;
            continue;
        }
        // After 16 bytes column is 16; the 17th opens this row and leaves column at 1.
        rows.push_front(EmptyRow());
        rows.front()[0] = cell;
        column = 1;
        if (rows.size() > kMaxRows) rows.pop_back();
    }
}

void CDbgCommMonitor::Create() {
    if (m_created) return;
    m_created = true;
    // A new dump also puts column back to 0, which Restart does not.
    m_received = HexDump{};
    m_sent = HexDump{};
    m_received.Restart();
    m_sent.Restart();
    changed.notify();
}

void CDbgCommMonitor::SetVisible(bool visible) {
    if (!m_created || visible == m_visible) return;
    m_visible = visible;
    // Every show and hide starts both dumps afresh; the columns go on.
    m_received.Restart();
    m_sent.Restart();
    changed.notify();
}

int CDbgCommMonitor::AddReceivedBytes(const std::uint8_t* bytes, int count) {
    if (!m_created || !bytes || count < 1) return 1;
    m_received.Add(bytes, count, nullptr);
    changed.notify();
    return 1;
}

int CDbgCommMonitor::AddSentBytes(const std::uint8_t* bytes, int count, const std::vector<bool>* hidden) {
    if (!m_created || !bytes || count < 1) return 1;
    m_sent.Add(bytes, count, hidden);
    changed.notify();
    return 1;
}

std::string CDbgCommMonitor::CellText(int cell) {
    // Tested before the sign, since this marker is negative too.
    if (cell == kHiddenCell) return "** ";
    return cell < 0 ? std::string() : platform::format("%02X ", cell & 0xFF);
}
