/*
 * Queries the stored periodic check results and writes them to a report sheet as titles and
 * tables. Four of the reports run one query over all accounts, while the last runs two queries for
 * each account it is given. They share only the source and the start date, which they don't
 * change, so none needs another to have run first. Apart from the problem report, which writes
 * while it reads, they collect a table's cells before writing it.
 */
#include "unattended/periodic_check_reports.h"

#include "model/texts.h"
#include "platform/odbc/dialect.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "unattended/report_sheet_writer.h"

namespace {

constexpr int kSectionTitleSize = 12;

void WriteSectionTitle(reports::ReportSheetWriter& out, const std::string& text) {
    out.WriteTitleLine(text, kSectionTitleSize, false, true);
}

}  // namespace

// Names such as Account# are not plain SQL identifiers, and the quote marks differ between
// databases, so the connection does the quoting.
std::string PeriodicCheckReports::Q(const char* name) const { return m_source.db.Quote(name); }

std::string PeriodicCheckReports::Text(int id, const char* fallback) const {
    return m_source.texts.GetText(id, fallback);
}

std::string PeriodicCheckReports::Date(const CADOField& field) const {
    return ReportValueText(field.GetValue(), m_source.dates);
}

// This is a comparison value as well as wording: the problem report leaves out rows whose Status
// equals it, so it works only for rows stored with this same text.
std::string PeriodicCheckReports::OkStatusText() const { return Text(43455, "Control Panel OK"); }

// Groups the rows in one pass: a change of account writes the statuses held for the previous
// account, then the heading of the new one. Rows A/x, A/y, B/z give heading A, table {x, y},
// heading B, table {z}. The heading's time is that of the account's first row, the earliest after
// the start date.
void PeriodicCheckReports::ReportPeriodicProblems(reports::ReportSheetWriter& out) const {
    CADOResultset rs;
    const std::string sql = "SELECT " + Q("Account#") + ", " + Q("Status") + ", " + Q("TimeNDate") + " FROM " +
                            Q("StatusTable") + " WHERE " + Q("TimeNDate") + " > ? AND " + Q("Status") +
                            " <> ? ORDER BY " + Q("Account#") + ", " + Q("TimeNDate");
    // The values are bound in the order of the question marks, start date first. A failed query
    // leaves the sheet untouched, unlike an empty result, which is reported as such.
    if (!m_source.db.OpenResultset(sql, {m_start, OkStatusText()}, &rs)) return;
    if (rs.IsEOF()) {
        WriteSectionTitle(out, Text(43463, "No problem found"));
        return;
    }
    WriteSectionTitle(out, Text(43462, "Periodic check problems"));
    const std::vector<std::string> account_headers = {Text(43266, "Account"),
                                                      WithoutColons(Text(33069, "Report Time:"))};
    const std::vector<std::string> status_headers = {Text(43448, "Status")};
    const CADOField& account = rs.GetField("Account#");
    const CADOField& status = rs.GetField("Status");
    const CADOField& time = rs.GetField("TimeNDate");
    std::vector<std::string> pending;
    std::string previous;
    // An empty account text would equal the initial value of previous, so this flag makes sure the
    // first row still gets a heading.
    bool first = true;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string this_account = account.GetValueText();
        if (first || this_account != previous) {
            if (!pending.empty()) out.WriteTable(status_headers, pending);
            pending.clear();
            previous = this_account;
            first = false;
            out.SkipRow();
            out.WriteTable(account_headers, {KeptAsText(this_account), KeptAsText(Date(time))});
        }
        pending.push_back(status.GetValueText());
    }
    rs.Close();
    // No change of account follows the last group, so its statuses are written here.
    if (!pending.empty()) out.WriteTable(status_headers, pending);
}

// Here the status is compared with the fixed text "OK", not with the translated one the problem
// report uses. In SQL a comparison with NULL is not true, so sites without a status or a last time
// are not listed.
void PeriodicCheckReports::ReportFailedSessions(reports::ReportSheetWriter& out) const {
    CADOResultset rs;
    const std::string sql = "SELECT " + Q("Account") + ", " + Q("LastPeriodicStatus") + ", " +
                            Q("LastPeriodicTimeNDate") + " FROM " + Q("PanelSite") + " WHERE " +
                            Q("LastPeriodicStatus") + " <> ? AND " + Q("LastPeriodicTimeNDate") + " > ? ORDER BY " +
                            Q("Account");
    if (!m_source.db.OpenResultset(sql, {"OK", m_start}, &rs)) return;
    if (rs.IsEOF()) {
        WriteSectionTitle(out, Text(43466, "No failed sessions"));
        return;
    }
    const CADOField& account = rs.GetField("Account");
    const CADOField& status = rs.GetField("LastPeriodicStatus");
    const CADOField& time = rs.GetField("LastPeriodicTimeNDate");
    // The cells form one flat list, row after row, so each pass must add them in the order of the
    // headers: two failed sessions make six cells.
    std::vector<std::string> cells;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        cells.push_back(KeptAsText(account.GetValueText()));
        cells.push_back(KeptAsText(Date(time)));
        cells.push_back(status.GetValueText());
    }
    rs.Close();
    WriteSectionTitle(out, Text(43464, "Periodic check session failed"));
    out.WriteTable({Text(43266, "Account"), Text(43465, "Perioidc Time"), Text(43448, "Status")}, cells);
}

// Lists sites whose expected time lies strictly between the start date and now. With a start of 1
// March 00:00 and a server clock at 3 March 12:00, a call expected on 2 March 09:00 is listed, but
// one expected on 4 March is not yet due. A site drops out once its NextPeriodicTime is moved into
// the future.
void PeriodicCheckReports::ReportMissedChecks(reports::ReportSheetWriter& out) const {
    CADOResultset rs;
    // Overdue by the database server's clock, not this computer's.
    const std::string sql = "SELECT " + Q("Account") + ", " + Q("NextPeriodicTime") + " FROM " + Q("PanelSite") +
                            " WHERE " + Q("NextPeriodicTime") + " > ? AND " + Q("NextPeriodicTime") + " < " +
                            odbc::serverNowExpression(m_source.db.GetDialect()) + " ORDER BY " + Q("Account");
    if (!m_source.db.OpenResultset(sql, {m_start}, &rs)) return;
    if (rs.IsEOF()) {
        WriteSectionTitle(out, Text(43469, "No missed accounts"));
        return;
    }
    const CADOField& account = rs.GetField("Account");
    const CADOField& next = rs.GetField("NextPeriodicTime");
    std::vector<std::string> cells;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        cells.push_back(KeptAsText(account.GetValueText()));
        cells.push_back(KeptAsText(Date(next)));
    }
    rs.Close();
    WriteSectionTitle(out, Text(43467, "Missed perioidic check"));
    out.WriteTable({Text(43266, "Account"), Text(43468, "Periodic check expected time")}, cells);
}

// Ignores the start date. One missing time is enough, so a site with a next call planned but no
// last check is listed too.
void PeriodicCheckReports::ReportAccountsWithoutPeriodicCheck(reports::ReportSheetWriter& out) const {
    CADOResultset rs;
    const std::string sql = "SELECT " + Q("Account") + " FROM " + Q("PanelSite") + " WHERE " + Q("NextPeriodicTime") +
                            " IS NULL OR " + Q("LastPeriodicTimeNDate") + " IS NULL ORDER BY " + Q("Account");
    if (!m_source.db.OpenResultset(sql, &rs)) return;
    const CADOField& account = rs.GetField("Account");
    std::vector<std::string> cells;
    for (; !rs.IsEOF(); rs.MoveNext()) cells.push_back(KeptAsText(account.GetValueText()));
    rs.Close();
    // With no such accounts the block writes nothing at all, not even a title, so the title has to
    // wait until the rows are read.
    if (cells.empty()) return;
    WriteSectionTitle(out, Text(43470, "The following accounts were not set with periodic check:"));
    out.WriteTable({Text(43266, "Account")}, cells);
}

// Keeps the caller's order and does not remove duplicates: an account given twice is written
// twice. Both statements are built once, and only the bound account changes.
void PeriodicCheckReports::ReportPeriodicByAccount(reports::ReportSheetWriter& out,
                                                   const std::vector<std::string>& accounts) const {
    const std::string site_sql = "SELECT " + Q("LastPeriodicTimeNDate") + ", " + Q("LastPeriodicStatus") + ", " +
                                 Q("NextPeriodicTime") + " FROM " + Q("PanelSite") + " WHERE " + Q("Account") + " = ?";
    const std::string status_sql = "SELECT " + Q("Status") + " FROM " + Q("StatusTable") + " WHERE " + Q("Account#") +
                                   " = ? ORDER BY " + Q("TimeNDate");
    const std::vector<std::string> site_headers = {Text(43266, "Account"), Text(43472, "Last periodic check"),
                                                   Text(43448, "Status"), Text(43473, "Next periodic check")};
    const std::vector<std::string> status_headers = {Text(43448, "Status")};
    for (const std::string& account : accounts) {
        CADOResultset site;
        // IsEOF is asked only after a successful open. An account without a PanelSite row gets no
        // site table, but its statuses are still looked up below.
        if (m_source.db.OpenResultset(site_sql, {account}, &site) && !site.IsEOF()) {
            out.SkipRow();
            out.WriteTable(site_headers, {KeptAsText(account), KeptAsText(Date(site.GetField("LastPeriodicTimeNDate"))),
                                          site.GetField("LastPeriodicStatus").GetValueText(),
                                          KeptAsText(Date(site.GetField("NextPeriodicTime")))});
        }
        site.Close();
        CADOResultset statuses;
        // A failure here skips only this account's status table; the loop goes on with the next
        // account.
        if (!m_source.db.OpenResultset(status_sql, {account}, &statuses)) continue;
        std::vector<std::string> cells;
        const CADOField& status = statuses.GetField("Status");
        for (; !statuses.IsEOF(); statuses.MoveNext()) cells.push_back(status.GetValueText());
        statuses.Close();
        // An account without stored statuses still gets a table, with this one cell in it.
        if (cells.empty()) cells.push_back(Text(43411, "N/A"));
        out.WriteTable(status_headers, cells);
    }
}
