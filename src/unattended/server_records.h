#pragma once
// What the server mode stores about each panel that calls: the periodic
// columns of its PanelSite row, its latest status report (StatusTable), its
// zones in use (ZoneDefinition) and its event log (EventLogsTable), and the
// receiver number a new site takes from the newest On First Time task.
//
// The account of every row is the site's key in the sites store
// (AccountOfSite), so the sites list, a site's deletion and the reports
// find the rows. Every value is a bound parameter. A list replaced as a
// whole is replaced in one transaction (a failure keeps the old rows), and
// the events of one call are appended in one transaction.

#include <optional>
#include <string>
#include <vector>

class CSQLConnection;
class CTableDef;

// One panel event as stored: everything the decoded log shows but the
// record number.
struct PanelEvent {
    std::string zoneOrUser;
    std::string zoneName;
    std::string eventType;
    std::string date;
    std::string time;
    bool operator==(const PanelEvent&) const = default;
    auto operator<=>(const PanelEvent&) const = default;
};

// One row of the site's zone table as it shows its cells: zone, type, name,
// in use ("Yes" in any case), chime.
struct ZoneRowTexts {
    std::string zone;
    std::string type;
    std::string name;
    std::string inUse;
    std::string chime;
};

class ServerRecords {
public:
    // ok_status_text: the status line of a panel that reports nothing
    // ("Control Panel OK" in the chosen language).
    ServerRecords(CSQLConnection& db, std::string ok_status_text);

    // The account the rows of a site file are stored under: its PanelSite key.
    static std::string AccountOfSite(const std::string& site_path);

    // ---- PanelSite ----
    // The call was recorded now (the database server's time), the next call
    // is next_call_text ("%d-%d-%d %d:%d"; empty: 1900-01-01 00:00) and the
    // status "ACTIVE". False when the text is neither empty nor of that form.
    bool UpdatePeriodicColumns(const std::string& account, const std::string& next_call_text);
    bool UpdateLastPeriodicStatus(const std::string& account, const std::string& status_text);

    // ---- StatusTable ----
    // Replaces the account's rows by one row per line, in order, timed by
    // the database server. No lines leaves no rows.
    bool WriteStatusTable(const std::string& account, const std::vector<std::string>& lines);
    // Whether a line reports a problem (differs from the OK text): the call
    // list marks such a call.
    bool HasReportedProblem(const std::vector<std::string>& lines) const;

    // ---- EventLogsTable ----
    // The decoded event log (six texts per event, oldest first) as events;
    // an incomplete last group is left out.
    static std::vector<PanelEvent> EventsFromDecodedLog(const std::vector<std::string>& texts);
    // The position of the last event equal to `stored`, searching from the
    // end; -1 when none is.
    static int FindLastStoredEvent(const std::vector<PanelEvent>& events, const PanelEvent& stored);
    // The account's newest stored event; none when nothing is stored or
    // the read failed (`ok` tells which).
    std::optional<PanelEvent> ReadLastStoredEvent(const std::string& account, bool* ok = nullptr);
    // Stores the events newer than the newest stored one. When that one is
    // no longer in the log (the log wrapped), events already among the
    // account's newest stored rows are not stored again.
    bool AppendEventLog(const std::string& account, const std::vector<PanelEvent>& events);
    bool AppendEventLog(const std::string& account, const std::vector<std::string>& decoded_texts) {
        return AppendEventLog(account, EventsFromDecodedLog(decoded_texts));
    }

    // ---- ZoneDefinition ----
    // Replaces the account's rows by the zones in use.
    bool WriteZoneDefinition(const std::string& account, const std::vector<ZoneRowTexts>& zone_rows);
    static bool IsZoneInUse(const ZoneRowTexts& row);
    // The rows of the site's zone table (its first five columns as shown).
    static std::vector<ZoneRowTexts> ZoneRowsOf(const CTableDef& zone_table);

    // ---- Receiver number ----
    // The Data of the newest On First Time task's line whose Field is
    // field_name; none when there is no such task or line, or it is empty.
    std::optional<std::string> ReadReceiverNumber(const std::string& field_name);

private:
    std::string Q(const char* name) const;
    // The account's newest stored events, newest first, at most `count`;
    // none when the read failed.
    std::optional<std::vector<PanelEvent>> ReadNewestStoredEvents(const std::string& account, std::size_t count);

    CSQLConnection& m_db;
    std::string m_okStatusText;
};
