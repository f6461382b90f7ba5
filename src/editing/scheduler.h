#pragma once
// The weekly schedule dialog of one parameter: eight day kinds (every day,
// then Sunday to Saturday) by up to four start/stop pairs, each time picked
// from a list of 10-minute steps and stored at once through the panel
// session (which sends it with Auto Send). This is the controller;
// editing/ui/scheduler_view.h shows it.

#include <string>
#include <vector>

#include "platform/signal.h"

class CPanel;
class CTableDef;
class Texts;

class CScheduler {
public:
    static constexpr int kRows = 9;     // the header row and eight day kinds
    static constexpr int kColumns = 9;  // the day kind and eight times
    static constexpr int kTimeCount = 145;
    static constexpr const char* kNoTime = "--:--";

    // dual_sector: the two partitioned regional models, with two pairs.
    CScheduler(CPanel& panel, const Texts& texts, CTableDef& table, int record, std::string title, bool clock_12_hour,
               bool dual_sector);

    // Fills the grid from the panel session's image.
    void InitDialog();
    const std::string& Title() const { return m_title; }
    const std::string& Cell(int row, int column) const;
    // False for the grid columns the model does not use (5 to 8 on the
    // partitioned regional models): they are shown grey.
    bool IsColumnUsed(int column) const { return column <= UsedSlots(); }

    // The time list: "--:--", then every 10 minutes of the day, in the
    // 12-hour or the 24-hour form.
    static std::vector<std::string> TimeList(bool clock_24_hour);
    const std::vector<std::string>& Times() const { return m_times; }

    // A click on a cell opens the list over it on the cell's time (or on
    // "--:--"); false for the header row and column.
    bool OnGridClick(int row, int column);
    bool IsListOpen() const { return m_listOpen; }
    int EditRow() const { return m_editRow; }
    int EditColumn() const { return m_editColumn; }
    int ListSelection() const { return m_selection; }
    // The operator picked a list entry: a new time is stored, the same one
    // stores nothing; in an unused column the choice is ignored.
    void OnTimeSelected(int index);
    // The list is closed without a choice (Esc, focus lost).
    void CloseList();

    platform::Signal<> changed;

private:
    int UsedSlots() const { return m_dualSector ? 4 : 8; }

    CPanel& m_panel;
    const Texts& m_texts;
    CTableDef& m_table;
    int m_record;
    std::string m_title;
    bool m_clock12Hour;
    bool m_dualSector;
    std::vector<std::vector<std::string>> m_cells;
    std::vector<std::string> m_times;
    int m_editRow = 0;
    int m_editColumn = 0;
    int m_selection = 0;
    std::string m_textAtOpening;
    bool m_listOpen = false;
};
