/*
 * Stores what a calling panel reports, in tables keyed by the account. Each list that is replaced
 * or appended runs inside a SqlTransaction: an early return gives up the whole batch, and only
 * Commit makes it count. For the event log, the decoded texts become PanelEvent values, the newest
 * stored rows are read back, and events not accounted for there are inserted. That comparison
 * relies on SeriaNo growing in the order of insertion.
 */
#include "unattended/server_records.h"

#include <map>
#include <utility>

#include "platform/odbc/dialect.h"
#include "platform/odbc/value.h"
#include "model/table_def.h"
#include "platform/text.h"
#include "sites/ado_resultset.h"
#include "sites/clients_sql_db.h"
#include "sites/sql_connection.h"
#include "unattended/batch_codes.h"
#include "unattended/periodic_call_schedule.h"
#include "unattended/sql_transaction.h"

namespace {

constexpr const char* kActive = "ACTIVE";
constexpr std::size_t kTextsPerEvent = 6;
// What NextPeriodicTime holds while no periodic call is programmed.
const odbc::DateTime kNoNextCall{1900, 1, 1, 0, 0, 0};

}  // namespace

ServerRecords::ServerRecords(CSQLConnection& db, std::string ok_status_text)
    : m_db(db), m_okStatusText(std::move(ok_status_text)) {}

std::string ServerRecords::Q(const char* name) const { return m_db.Quote(name); }

std::string ServerRecords::AccountOfSite(const std::string& site_path) { return CClientsSqlDB::AccountOfPath(site_path); }

// ---- PanelSite ----

bool ServerRecords::UpdatePeriodicColumns(const std::string& account, const std::string& next_call_text) {
    odbc::DateTime next = kNoNextCall;
    if (!next_call_text.empty()) {
        const std::optional<LocalDateTime> when = PeriodicCallSchedule::ParseNextCallText(next_call_text);
        if (!when) return false;
        next = {when->year, when->month, when->day, when->hour, when->minute, 0};
    }
    // The server's clock is part of the SQL text and takes no parameter, so the three marks are
    // next call, status and account, in that order.
    return m_db.Execute("UPDATE " + Q("PanelSite") + " SET " + Q("LastPeriodicTimeNDate") + " = " +
                            odbc::serverNowExpression(m_db.GetDialect()) + ", " + Q("NextPeriodicTime") + " = ?, " +
                            Q("LastPeriodicStatus") + " = ? WHERE " + Q("Account") + " = ?",
                        {next, kActive, account}) == 1;
}

// UpdatePeriodicColumns writes "ACTIVE" to the same column, so a different status lasts only if
// this is called after it.
bool ServerRecords::UpdateLastPeriodicStatus(const std::string& account, const std::string& status_text) {
    return m_db.Execute("UPDATE " + Q("PanelSite") + " SET " + Q("LastPeriodicStatus") + " = ? WHERE " + Q("Account") +
                            " = ?",
                        {status_text, account}) == 1;
}

// ---- StatusTable ----

bool ServerRecords::WriteStatusTable(const std::string& account, const std::vector<std::string>& lines) {
    // The old report stays whole unless the new one is stored whole.
    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return false;
    if (!m_db.Execute("DELETE FROM " + Q("StatusTable") + " WHERE " + Q("Account#") + " = ?", {account})) return false;
    const std::string insert = "INSERT INTO " + Q("StatusTable") + " (" + Q("Account#") + ", " + Q("Status") + ", " +
                               Q("TimeNDate") + ") VALUES (?, ?, " + odbc::serverNowExpression(m_db.GetDialect()) +
                               ")";
    for (const std::string& line : lines)
        if (!m_db.Execute(insert, {account, line})) return false;
    return transaction.Commit();
}

bool ServerRecords::HasReportedProblem(const std::vector<std::string>& lines) const {
    // The comparison is exact, so the lines have to be in the same language as the text given to
    // the constructor. An empty list reports no problem.
    for (const std::string& line : lines)
        if (line != m_okStatusText) return true;
    return false;
}

// ---- EventLogsTable ----

std::vector<PanelEvent> ServerRecords::EventsFromDecodedLog(const std::vector<std::string>& texts) {
    std::vector<PanelEvent> events;
    // Only whole groups are taken: 13 texts give events starting at 0 and 6, and the text at 12 is
    // dropped.
    for (std::size_t at = 0; at + kTextsPerEvent <= texts.size(); at += kTextsPerEvent)
        // texts[at] is the record number, which is not stored.
        events.push_back({texts[at + 1], texts[at + 2], texts[at + 3], texts[at + 4], texts[at + 5]});
    return events;
}

int ServerRecords::FindLastStoredEvent(const std::vector<PanelEvent>& events, const PanelEvent& stored) {
    // The index is tested before it is lowered, so the body never sees a wrapped unsigned value
    // and an empty list skips the loop. Going backwards finds the newest of equal events: A, B, A
    // searched for A gives 2.
    for (std::size_t i = events.size(); i-- > 0;)
        if (events[i] == stored) return static_cast<int>(i);
    return -1;
}

std::optional<std::vector<PanelEvent>> ServerRecords::ReadNewestStoredEvents(const std::string& account,
                                                                            std::size_t count) {
    // This is the part of the query after SELECT; selectFirstRows adds the row limit in the
    // dialect's form. The columns stand in the order of PanelEvent's members, as the rows are read
    // by position.
    const std::string tail = Q("ZoneOrUser") + ", " + Q("ZoneName") + ", " + Q("EventType") + ", " + Q("EventDate") +
                             ", " + Q("EventTime") + " FROM " + Q("EventLogsTable") + " WHERE " + Q("Account#") +
                             " = ? ORDER BY " + Q("SeriaNo") + " DESC";
    CADOResultset rs;
    if (!m_db.OpenResultset(odbc::selectFirstRows(m_db.GetDialect(), tail, static_cast<int>(count)), {account}, &rs))
        return std::nullopt;
    std::vector<PanelEvent> events;
    for (; !rs.IsEOF(); rs.MoveNext())
        events.push_back({rs.GetField(0).GetValue().GetText(), rs.GetField(1).GetValue().GetText(),
                          rs.GetField(2).GetValue().GetText(), rs.GetField(3).GetValue().GetText(),
                          rs.GetField(4).GetValue().GetText()});
    return events;
}

std::optional<PanelEvent> ServerRecords::ReadLastStoredEvent(const std::string& account, bool* ok) {
    const auto newest = ReadNewestStoredEvents(account, 1);
    if (ok) *ok = newest.has_value();
    if (!newest || newest->empty()) return std::nullopt;
    return newest->front();
}

bool ServerRecords::AppendEventLog(const std::string& account, const std::vector<PanelEvent>& events) {
    if (events.empty()) return true;
    // The panel's log holds at most as many events as it gave; any of them
    // already stored is among that many newest rows of the account.
    const auto stored = ReadNewestStoredEvents(account, events.size());
    // A failed read must not pass for an empty table, or the whole log would be stored a second
    // time.
    if (!stored) return false;

    std::vector<const PanelEvent*> fresh;
    // For a log E1 to E5 with E3 stored last, this is 2, and E4 and E5 are fresh. With nothing
    // stored it is -1, so the loop starts at 0 and takes the whole log.
    const int last = stored->empty() ? -1 : FindLastStoredEvent(events, stored->front());
    if (last >= 0 || stored->empty()) {
        for (std::size_t i = static_cast<std::size_t>(last + 1); i < events.size(); ++i) fresh.push_back(&events[i]);
    } else {
        // The newest stored event has left the log (it wrapped): the log
        // still holds events stored before, which are not stored again.
        std::map<PanelEvent, int> already;
        // Counts are kept rather than mere presence, because a log can hold equal events: with X
        // stored twice and three times in the log, the first two use up the count and the third is
        // stored.
        for (const PanelEvent& event : *stored) ++already[event];
        for (const PanelEvent& event : events) {
            auto seen = already.find(event);
            if (seen != already.end() && seen->second > 0)
                --seen->second;
            else
                fresh.push_back(&event);
        }
    }
    if (fresh.empty()) return true;

    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return false;
    const std::string insert = "INSERT INTO " + Q("EventLogsTable") + " (" + Q("Account#") + ", " + Q("ZoneOrUser") +
                               ", " + Q("ZoneName") + ", " + Q("EventType") + ", " + Q("EventDate") + ", " +
                               Q("EventTime") + ") VALUES (?, ?, ?, ?, ?, ?)";
    // Inserted oldest first, so that the newest event gets the highest SeriaNo, the order
    // ReadNewestStoredEvents sorts by.
    for (const PanelEvent* event : fresh)
        if (!m_db.Execute(insert,
                          {account, event->zoneOrUser, event->zoneName, event->eventType, event->date, event->time}))
            return false;
    return transaction.Commit();
}

// ---- ZoneDefinition ----

bool ServerRecords::IsZoneInUse(const ZoneRowTexts& row) { return platform::equalsIgnoringCase(row.inUse, "yes"); }

// Takes unused zones as well; WriteZoneDefinition filters them. The column numbers 0 to 4 follow
// the member order of ZoneRowTexts.
std::vector<ZoneRowTexts> ServerRecords::ZoneRowsOf(const CTableDef& zone_table) {
    std::vector<ZoneRowTexts> rows;
    for (int row = 0; row < zone_table.GetRowCount(); ++row)
        rows.push_back({zone_table.GetValue(row, 0), zone_table.GetValue(row, 1), zone_table.GetValue(row, 2),
                        zone_table.GetValue(row, 3), zone_table.GetValue(row, 4)});
    return rows;
}

bool ServerRecords::WriteZoneDefinition(const std::string& account, const std::vector<ZoneRowTexts>& zone_rows) {
    SqlTransaction transaction(m_db);
    if (!transaction.IsOpen()) return false;
    if (!m_db.Execute("DELETE FROM " + Q("ZoneDefinition") + " WHERE " + Q("Account") + " = ?", {account}))
        return false;
    const std::string insert = "INSERT INTO " + Q("ZoneDefinition") + " (" + Q("Account") + ", " + Q("Zone#") + ", " +
                               Q("Type") + ", " + Q("Name") + ", " + Q("Chime") + ") VALUES (?, ?, ?, ?, ?)";
    // The test comes first, so a zone not in use causes no insert. With none in use the account
    // ends with no rows.
    for (const ZoneRowTexts& row : zone_rows)
        if (IsZoneInUse(row) && !m_db.Execute(insert, {account, row.zone, row.type, row.name, row.chime})) return false;
    return transaction.Commit();
}

// ---- Receiver number ----

std::optional<std::string> ServerRecords::ReadReceiverNumber(const std::string& field_name) {
    // The newest On First Time task that is not deleted.
    CADOResultset task_rs;
    // IsEOF is asked only after the query opened. A failed query and no matching task end the same
    // way, with no number.
    if (!m_db.OpenResultset(odbc::selectFirstRows(m_db.GetDialect(),
                                                  Q("Task#") + " FROM " + Q("BatchTask") + " WHERE " + Q("Type") +
                                                      " = ? AND " + Q("Status") + " <> ? ORDER BY " + Q("Task#") +
                                                      " DESC",
                                                  1),
                            {BatchTaskType::OnFirstTime, BatchTaskStatus::Deleted}, &task_rs) ||
        task_rs.IsEOF())
        return std::nullopt;
    const long long task = task_rs.GetField(0).GetValue().GetInt();
    // The number is copied out before the close, and the close comes before the second query
    // because some ODBC drivers allow a single open result per connection.
    task_rs.Close();
    if (task <= 0) return std::nullopt;

    CADOResultset rs;
    // Only that one task is searched: if it lacks the field, older tasks are not tried.
    if (!m_db.OpenResultset("SELECT " + Q("Data") + " FROM " + Q("BatchTaskInformation") + " WHERE " + Q("Task#") +
                                " = ? AND " + Q("Field") + " = ?",
                            {task, field_name}, &rs) ||
        rs.IsEOF())
        return std::nullopt;
    std::string data = rs.GetField(0).GetValue().GetText();
    if (data.empty()) return std::nullopt;
    return data;
}
