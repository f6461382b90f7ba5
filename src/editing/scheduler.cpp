/*
 * Holds the schedule grid as ready-made texts and runs the time list that edits one cell at a
 * time. InitDialog must run first to fill the cells; a click then records the cell, builds the
 * list and remembers the entry it opened on. A selection is compared with that entry, and only a
 * different one reaches the grid and the panel session. Views follow through the changed signal,
 * which is sent once the new state is in place.
 */
#include "editing/scheduler.h"

#include <algorithm>

#include "model/texts.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

constexpr int kStartText = 35329;
constexpr int kStopText = 35330;

struct DayKind {
    int textId;
    const char* english;
};
// The order is fixed: grid row n takes entry n - 1, and the same row number goes to the panel
// session as the day.
constexpr DayKind kDayKinds[] = {{43125, "Daily"},     {43126, "Sunday"},   {43127, "Monday"}, {43128, "Tuesday"},
                                 {43129, "Wednesday"}, {43130, "Thursday"}, {43131, "Friday"}, {43132, "Saturday"}};

}  // namespace

CScheduler::CScheduler(CPanel& panel, const Texts& texts, CTableDef& table, int record, std::string title,
                       bool clock_12_hour, bool dual_sector)
    : m_panel(panel),
      m_texts(texts),
      m_table(table),
      m_record(record),
      m_title(std::move(title)),
      m_clock12Hour(clock_12_hour),
      m_dualSector(dual_sector),
      m_cells(kRows, std::vector<std::string>(kColumns)) {}

std::vector<std::string> CScheduler::TimeList(bool clock_24_hour) {
    std::vector<std::string> times{kNoTime};
    // Entry k + 1 stands for k * 10 minutes after midnight: k = 75 gives hour 12, minute 30, so
    // "12:30" or "12:30 PM". The last, k = 143, is 23:50.
    for (int k = 0; k < kTimeCount - 1; ++k) {
        const int hour = k / 6;
        const int minute = (k % 6) * 10;
        if (clock_24_hour)
            times.push_back(platform::format("%02d:%02d", hour, minute));
        else if (hour == 0)
            times.push_back(platform::format("12:%02d AM", minute));
        else if (hour < 12)
            times.push_back(platform::format("%02d:%02d AM", hour, minute));
        else if (hour == 12)
            times.push_back(platform::format("12:%02d PM", minute));
        else
            times.push_back(platform::format("%02d:%02d PM", hour - 12, minute));
    }
    return times;
}

void CScheduler::InitDialog() {
    const std::string start = platform::trim(m_texts.GetText(kStartText, "Start"));
    const std::string stop = platform::trim(m_texts.GetText(kStopText, "Stop"));
    m_cells[0][0].clear();
    for (int column = 1; column < kColumns; ++column) {
        // Odd columns are starts and even ones stops: columns 3 and 4 both give pair 2. With four
        // used slots, pairs 3 and 4 get empty headings.
        const int pair = (column + 1) / 2;
        m_cells[0][column] =
            pair > UsedSlots() / 2 ? std::string() : platform::format("#%d ", pair) + (column % 2 ? start : stop);
    }
    for (int day = 1; day < kRows; ++day) {
        const DayKind& kind = kDayKinds[day - 1];
        m_cells[day][0] = m_texts.GetText(kind.textId, kind.english);
        for (int slot = 1; slot < kColumns; ++slot)
            m_cells[day][slot] =
                slot <= UsedSlots() ? m_panel.GetSchedulerCellText(&m_table, m_record, day, slot) : std::string();
    }
    m_listOpen = false;
    changed.notify();
}

const std::string& CScheduler::Cell(int row, int column) const {
    // A static empty string, so the returned reference stays valid for positions outside the grid.
    static const std::string kNone;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return kNone;
    return m_cells[row][column];
}

bool CScheduler::OnGridClick(int row, int column) {
    if (row < 1 || row >= kRows || column < 1 || column >= kColumns) return false;
    m_editRow = row;
    m_editColumn = column;
    m_times = TimeList(!m_clock12Hour);
    // Matches by exact text, so the cell must be written in the same 12-hour or 24-hour form as
    // the list; otherwise entry 0, "--:--", is selected.
    const auto found = std::find(m_times.begin(), m_times.end(), m_cells[row][column]);
    m_selection = found == m_times.end() ? 0 : static_cast<int>(found - m_times.begin());
    m_textAtOpening = m_times[static_cast<std::size_t>(m_selection)];
    m_listOpen = true;
    changed.notify();
    return true;
}

void CScheduler::OnTimeSelected(int index) {
    if (!m_listOpen || index < 0 || index >= static_cast<int>(m_times.size())) return;
    // The partitioned regional models keep two pairs: a choice beyond them
    // is ignored and the list stays open.
    if (!IsColumnUsed(m_editColumn)) return;
    const std::string chosen = m_times[static_cast<std::size_t>(index)];
    // Closed before the signal, so listeners already see the list as shut.
    m_listOpen = false;
    if (chosen != m_textAtOpening) {
        m_cells[m_editRow][m_editColumn] = chosen;
        m_panel.SetSchedulerCell(&m_table, m_record, m_editRow, m_editColumn, chosen);
    }
    changed.notify();
}

void CScheduler::CloseList() {
    // Does nothing once a selection has closed the list, so no second signal follows.
    if (!m_listOpen) return;
    m_listOpen = false;
    changed.notify();
}
