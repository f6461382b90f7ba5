// What a call of the server mode stores: the rows of the database, the
// receiver number of a new site, and the panel's next periodic call.

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "unattended/adm_host.h"
#include "unattended/server_mode.h"

namespace {

constexpr int kCommSettingsTable = 4;
constexpr int kZoneNamesTable = 5;

}  // namespace

// Falls back to the account read from the panel while no site path is set, or when the path yields
// no key. The row writers below all ask here, so the rows of one call share a key even where the
// site's key differs from m_account.
std::string CServerMode::RecordAccount() const {
    const std::string key = m_sitePath.empty() ? std::string() : ServerRecords::AccountOfSite(m_sitePath);
    return key.empty() ? m_account : key;
}

// ReceiveAccount calls this before a next call is planned, when the text is still the empty one
// InitializeModem left; ProgramNextPeriodicCall calls it again with the planned text.
bool CServerMode::UpdatePeriodicColumns() {
    return m_records && m_records->UpdatePeriodicColumns(RecordAccount(), m_nextCallText);
}

bool CServerMode::UpdateLastPeriodicStatus() {
    return m_records && m_records->UpdateLastPeriodicStatus(RecordAccount(), GetStatusText());
}

bool CServerMode::WriteStatusTable(const std::vector<std::string>& lines) {
    if (!m_records) return false;
    const bool written = m_records->WriteStatusTable(RecordAccount(), lines);
    // The warning depends on what the panel reported, not on whether the rows were written, so it
    // shows even when the write failed. The front line stands for the current call.
    if (m_records->HasReportedProblem(lines) && !m_lines.empty()) {
        m_lines.front().warning = true;
        changed.notify();
    }
    return written;
}

bool CServerMode::AppendEventLog(const std::vector<std::string>& events) {
    return m_records && m_records->AppendEventLog(RecordAccount(), events);
}

// The rows come from the open document's table, so the tables must have been loaded from the panel
// image before. A missing database, document or table counts as a failed write.
bool CServerMode::WriteZoneDefinition() {
    CTarvDoc* document = m_parts.host.Document();
    const CTableDef* zones = document ? document->GetTableById(kZoneNamesTable) : nullptr;
    if (!m_records || !zones) return false;
    return m_records->WriteZoneDefinition(RecordAccount(), ServerRecords::ZoneRowsOf(*zones));
}

// Used for a new site only. It puts the stored number into the account prefix cell, so the caller
// has to derive the account again afterwards. Without a prefix column, a database or a stored
// number the cell keeps what the panel sent.
void CServerMode::ApplyReceiverNumber(CTarvDoc& document) {
    CTarvModel* model = document.GetModel();
    CTableDef* settings = document.GetTableById(kCommSettingsTable);
    const int column = model && settings ? model->GetPanelAccountPrefixField(settings) : -1;
    if (column < 0 || !m_records) return;
    const std::optional<std::string> number = m_records->ReadReceiverNumber(Text(43393, "Receiver Number"));
    if (!number || number->empty()) return;
    settings->SetValue(0, column, *number);
    m_parts.panel.SetCellValue(settings, 0, column, false);
}

bool CServerMode::ProgramNextPeriodicCall(const std::string& /*account*/) {
    CTarvDoc* document = m_parts.host.Document();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return false;
    const PanelGeneration generation = PeriodicCallSchedule::GenerationOfTypeKey(static_cast<int>(model->GetTypeKey()));
    PeriodicCallSettings settings;
    settings.intervalOldCode = PeriodicCallSchedule::SettingNumber(Setting("PerodicIntervalOld", "5"));
    settings.intervalNewDays = PeriodicCallSchedule::ClampNewIntervalDays(
        PeriodicCallSchedule::SettingNumber(Setting("PerodicIntervalNew", "14")));
    settings.startOfWorkingTime = PeriodicCallSchedule::SettingNumber(Setting("StartOfWorkingTime", "0"));
    settings.endOfWorkingTime = PeriodicCallSchedule::SettingNumber(Setting("EndOfWorkingTime", "0"));
    const NextPeriodicCall next = m_schedule.PlanNextCall(generation, settings);
    m_nextCallText = next.text;
    const PanelMemoryWrite& write = next.write;
    // Stays true when the plan needs no panel write or when its reply does not decide; only a
    // decisive write left unanswered, or a missing model above, gives false.
    bool programmed = true;
    if (!write.bytes.empty()) {
        m_parts.panel.Image().Write(write.address, write.bytes);
        m_parts.panel.SendMemoryMessage(write.opcode, write.address, write.bytes);
        // This wait runs the loop, so a tick inside it may change the state. SendData therefore
        // checks the state again after the return.
        const bool answered = m_parts.panel.WaitForReply(-1);
        if (write.replyDecides) programmed = answered;
    }
    UpdatePeriodicColumns();
    // The slots may have filled: the status colours follow.
    SetState(m_state);
    return programmed;
}
