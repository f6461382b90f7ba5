#include "unattended/server_records.h"

#include <utility>

#include "sites/sql_connection.h"

ServerRecords::ServerRecords(CSQLConnection& db, std::string ok_status_text)
    : m_db(db), m_okStatusText(std::move(ok_status_text)) {}

std::string ServerRecords::Q(const char* name) const { return m_db.Quote(name); }

std::string ServerRecords::AccountOfSite(const std::string&) { return {}; }

bool ServerRecords::UpdatePeriodicColumns(const std::string&, const std::string&) { return false; }

bool ServerRecords::UpdateLastPeriodicStatus(const std::string&, const std::string&) { return false; }

bool ServerRecords::WriteStatusTable(const std::string&, const std::vector<std::string>&) { return false; }

bool ServerRecords::HasReportedProblem(const std::vector<std::string>&) const { return false; }

std::vector<PanelEvent> ServerRecords::EventsFromDecodedLog(const std::vector<std::string>&) { return {}; }

int ServerRecords::FindLastStoredEvent(const std::vector<PanelEvent>&, const PanelEvent&) { return -1; }

std::optional<PanelEvent> ServerRecords::ReadLastStoredEvent(const std::string&, bool* ok) {
    if (ok) *ok = false;
    return std::nullopt;
}

std::optional<std::vector<PanelEvent>> ServerRecords::ReadNewestStoredEvents(const std::string&, std::size_t) {
    return std::nullopt;
}

bool ServerRecords::AppendEventLog(const std::string&, const std::vector<PanelEvent>&) { return false; }

bool ServerRecords::WriteZoneDefinition(const std::string&, const std::vector<ZoneRowTexts>&) { return false; }

bool ServerRecords::IsZoneInUse(const ZoneRowTexts&) { return false; }

std::optional<std::string> ServerRecords::ReadReceiverNumber(const std::string&) { return std::nullopt; }
