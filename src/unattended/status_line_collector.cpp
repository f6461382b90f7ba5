/*
 * Collects status lines in memory, in the order their positions give, and passes table row updates
 * on to m_statusRows.
 */
#include "unattended/status_line_collector.h"

#include <cstddef>

bool StatusLineCollector::InsertLine(int position, const std::string& text) {
    // -1 (or past the end) appends, as the keypad's list does.
    if (position < 0 || static_cast<std::size_t>(position) >= m_lines.size())
        m_lines.push_back(text);
    else
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position), text);
    return true;
}

bool StatusLineCollector::ClearLines() {
    m_lines.clear();
    return true;
}

int StatusLineCollector::UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) {
    // With no m_statusRows set, the update is dropped and the result is 0.
    return m_statusRows ? m_statusRows->UpdateStatus(table_id, row, field_name, value) : 0;
}
