/*
 * Keeps one page's choices in memory between the profile and the view. Open loads the ticks and
 * the two switches from the section of the page's kind, the setters change them and notify, and
 * Apply writes them back. The ticks sit in m_checked, which runs parallel to m_tables and keeps
 * the size it gets in the constructor. Apply does nothing until Open has run, so defaults never
 * overwrite stored values.
 */
#include "unattended/server_ul_dl_options.h"

#include <algorithm>

#include "model/profile_settings.h"
#include "platform/text.h"
#include "unattended/server_profile.h"

namespace {

bool HasDigit(int table_id) { return table_id >= 0 && table_id < server_profile::kTablesListLength; }

bool IsOn(const ProfileSettings& settings, const char* section, const char* entry) {
    return platform::parseLeadingInt(settings.GetSetting(section, entry, "0")) != 0;
}

}  // namespace

CServerUlDlOptions::CServerUlDlOptions(int kind, ProfileSettings& settings, std::vector<ServerTable> site_tables)
    : m_kind(kind), m_settings(settings) {
    // A table the stored list has no digit for cannot be chosen.
    std::erase_if(site_tables, [](const ServerTable& table) { return !HasDigit(table.id); });
    // From here on every id in m_tables is a valid position in the list string; Open and
    // TablesList index by it without a lower bound check.
    m_tables = std::move(site_tables);
    m_checked.assign(m_tables.size(), false);
}

const char* CServerUlDlOptions::Section() const { return server_profile::KindSection(m_kind); }

void CServerUlDlOptions::Open() {
    const std::string stored = m_settings.GetSetting(Section(), server_profile::kTablesList,
                                                     std::string(server_profile::kTablesListLength, '0'));
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const auto position = static_cast<std::size_t>(m_tables[i].id);
        // A stored list that is too short leaves the tables beyond its end unticked, and so does
        // any character other than "1".
        m_checked[i] = position < stored.size() && stored[position] == '1';
    }
    m_updateTime = IsOn(m_settings, Section(), server_profile::kUpdateTimeAndDate);
    m_systemStatus = IsOn(m_settings, Section(), server_profile::kGetSystemStatus);
    m_open = true;
    m_modified = true;
    changed.notify();
}

bool CServerUlDlOptions::IsTableChecked(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_checked.size() && m_checked[static_cast<std::size_t>(index)];
}

void CServerUlDlOptions::SetTableChecked(int index, bool checked) {
    // An index outside the list changes nothing and notifies nobody.
    if (index < 0 || static_cast<std::size_t>(index) >= m_checked.size()) return;
    m_checked[static_cast<std::size_t>(index)] = checked;
    MarkModified();
}

void CServerUlDlOptions::SetUpdateTime(bool on) {
    m_updateTime = on;
    MarkModified();
}

void CServerUlDlOptions::SetSystemStatus(bool on) {
    m_systemStatus = on;
    MarkModified();
}

void CServerUlDlOptions::MarkModified() {
    m_modified = true;
    changed.notify();
}

int CServerUlDlOptions::CustomizeFullTransfer() const {
    // This also catches a page without tables, since none_of is true for an empty range.
    if (std::none_of(m_checked.begin(), m_checked.end(), [](bool on) { return on; })) return kNoTable;
    bool event_log_offered = false;
    bool event_log_checked = false;
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].id == kEventLogTable) {
            event_log_offered = true;
            event_log_checked = m_checked[i];
        } else if (!m_checked[i]) {
            // One unticked table other than the event log settles it. With ids 1, 7 and 9, ticking
            // 1 and 7 gives kChosenTables, while ticking 1 and 9 gives kAllButEventLog.
            return kChosenTables;
        }
    }
    return event_log_checked || !event_log_offered ? kAllTables : kAllButEventLog;
}

std::string CServerUlDlOptions::TablesList() const {
    std::string list(server_profile::kTablesListLength, '0');
    // The list is built from zeros and not from the stored one, so a digit stored for a table that
    // is not offered becomes "0".
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        list[static_cast<std::size_t>(m_tables[i].id)] = m_checked[i] ? '1' : '0';
    return list;
}

void CServerUlDlOptions::Apply() {
    if (!m_open) return;
    m_settings.WriteSetting(Section(), server_profile::kCustomizeFullTransfer,
                            std::to_string(CustomizeFullTransfer()));
    m_settings.WriteSetting(Section(), server_profile::kTablesList, TablesList());
    m_settings.WriteSetting(Section(), server_profile::kUpdateTimeAndDate, m_updateTime ? "1" : "0");
    m_settings.WriteSetting(Section(), server_profile::kGetSystemStatus, m_systemStatus ? "1" : "0");
    m_modified = false;
    changed.notify();
}
