/*
 * Reads batch tasks, their recorded lines and their accounts from the database and writes them as
 * titled blocks on a report sheet. The three Get methods each run one query and fill a pair of
 * vectors; they return false when there is nothing to print, and the two Report methods then leave
 * that block out. One report goes task by task, the other account by account with optional task
 * details at the end. Tables travel as a flat list of cells, row after row, so the cells must be
 * pushed in the order of the headers.
 */
#include "unattended/batch_reports.h"

#include <functional>
#include <set>

#include "model/texts.h"
#include "platform/odbc/dialect.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "sites/sql_data_base.h"
#include "unattended/batch_codes.h"
#include "unattended/report_sheet_writer.h"

namespace {

constexpr int kTaskTitleSize = 12;
constexpr int kDetailsTitleSize = 11;

// The status as the cells read it: the text's leading number, else 0.
int StatusNumber(const CADOField& field) { return static_cast<int>(field.GetValue().GetInt()); }

}  // namespace

// Identifiers cannot be bound as parameters, so they are quoted by the connection; names such as
// Task# and Account# contain a character that plain SQL names do not allow.
std::string BatchReports::Q(const char* name) const { return m_source.db.Quote(name); }

std::string BatchReports::Text(int id, const char* fallback) const { return m_source.texts.GetText(id, fallback); }

bool BatchReports::GetBatchTaskDetails(const std::string& task, std::vector<std::string>& labels,
                                       std::vector<std::string>& values) const {
    // Cleared before the first possible return, so a failed call never leaves the previous task's
    // texts in vectors the caller reuses.
    labels.clear();
    values.clear();
    const auto number = ParseTaskNumber(task);
    if (!number) return false;
    CADOResultset rs;
    const std::string sql = "SELECT " + Q("Description") + ", " + Q("CreateDateTime") + ", " + Q("CreateBy") + ", " +
                            Q("Type") + ", " + Q("Status") + ", " + Q("CompleteDateTime") + ", " + Q("Retries") +
                            " FROM " + Q("BatchTask") + " WHERE " + Q("Task#") + " = ?";
    // A task number without a row counts as a failure, just like a refused query.
    if (!m_source.db.OpenResultset(sql, {*number}, &rs) || rs.IsEOF()) return false;
    const ReportDateStyle& dates = m_source.dates;
    const std::string description = rs.GetField("Description").GetValueText();
    const std::string created = ReportValueText(rs.GetField("CreateDateTime").GetValue(), dates);
    const std::string creator = rs.GetField("CreateBy").GetValueText();
    // These two are references into the result set, so everything read through them has to happen
    // before rs.Close().
    const CADOField& type_field = rs.GetField("Type");
    const CADOField& status_field = rs.GetField("Status");
    std::string completed = ReportValueText(rs.GetField("CompleteDateTime").GetValue(), dates);
    const std::string retries = rs.GetField("Retries").GetValueText();
    const int status = StatusNumber(status_field);
    // Waiting (-1) and in process (0) tasks have not ended, so a stored completion time is not
    // shown for them. A status that gives no number reads as 0 and is treated the same way.
    if (status <= 0) completed.clear();
    std::string status_text = status_field.IsNull() ? std::string{} : TaskStatusText(m_source.texts, status);
    std::string type_text;
    if (!type_field.IsNull()) {
        const int type = StatusNumber(type_field);
        type_text = TaskTypeName(m_source.texts, type);
        // TaskTypeName gives an empty text for an unknown type; the number is shown instead, so 7
        // appears as "7". A null type stays blank.
        if (type_text.empty()) type_text = std::to_string(type);
        // Tasks that are only kept have no progress of their own.
        if (type == BatchTaskType::OnFirstTime || type == BatchTaskType::Template) {
            status_text.clear();
            completed.clear();
        }
    }
    rs.Close();
    labels = {Text(35337, "Description"),   Text(35135, "Type"),   Text(43271, "Creator"),
              Text(43476, "Creation Time"), Text(43448, "Status"), Text(43477, "Completion Time"),
              Text(43478, "Retries")};
    // Must stay parallel to the labels above, seven entries in the same order, which is not the
    // order of the SELECT.
    values = {description,           type_text,          creator, KeptAsText(created), status_text,
              KeptAsText(completed), KeptAsText(retries)};
    return true;
}

bool BatchReports::GetBatchTaskInformation(const std::string& task, std::vector<std::string>& headers,
                                           std::vector<std::string>& cells) const {
    headers.clear();
    cells.clear();
    const auto number = ParseTaskNumber(task);
    if (!number) return false;
    CADOResultset rs;
    const std::string sql = "SELECT " + Q("TableName") + ", " + Q("Field") + ", " + Q("Record") + ", " + Q("Data") +
                            " FROM " + Q("BatchTaskInformation") + " WHERE " + Q("Task#") + " = ?";
    if (!m_source.db.OpenResultset(sql, {*number}, &rs)) return false;
    // The fields are fetched once and read again after each MoveNext, giving the values of the row
    // the result set then stands on.
    const CADOField& table = rs.GetField("TableName");
    const CADOField& field = rs.GetField("Field");
    const CADOField& record = rs.GetField("Record");
    const CADOField& data = rs.GetField("Data");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Four cells for each recorded line, so two lines make eight cells.
        cells.push_back(table.GetValueText());
        cells.push_back(field.GetValueText());
        cells.push_back(KeptAsText(record.GetValueText()));
        cells.push_back(data.GetValueText());
    }
    rs.Close();
    // A task without lines returns false with the headers still empty, so no table with a heading
    // alone is written.
    if (cells.empty()) return false;
    headers = {Text(33070, "Table"), Text(43206, "Field"), Text(43207, "Record"), Text(33067, "Data")};
    return true;
}

bool BatchReports::GetBatchAccounts(const std::string& task, bool only_failed, std::vector<std::string>& headers,
                                    std::vector<std::string>& cells) const {
    headers.clear();
    cells.clear();
    const auto number = ParseTaskNumber(task);
    if (!number) return false;
    std::string sql = "SELECT " + Q("Account#") + ", " + Q("CompleteDateTime") + ", " + Q("Status") + " FROM " +
                      Q("BatchAccount") + " WHERE " + Q("Task#") + " = ?";
    std::vector<odbc::Value> params = {*number};
    if (only_failed) {
        // Keeps results above Ok except Deleted: with Ok as 1 and Deleted as 100, codes 2, 10 and
        // 99 stay while -1, 0, 1 and 100 drop out. A null status drops out too, because SQL
        // comparisons with null are not true.
        sql += " AND " + Q("Status") + " > ? AND " + Q("Status") + " <> ?";
        // The values must follow the order of the question marks: task number, Ok, Deleted.
        params.emplace_back(static_cast<int>(AccountDownloadStatus::Ok));
        params.emplace_back(static_cast<int>(AccountDownloadStatus::Deleted));
    }
    // Added last because ORDER BY has to come after the optional conditions.
    sql += " ORDER BY " + Q("Account#");
    CADOResultset rs;
    if (!m_source.db.OpenResultset(sql, params, &rs)) return false;
    const CADOField& account = rs.GetField("Account#");
    const CADOField& completed = rs.GetField("CompleteDateTime");
    const CADOField& status = rs.GetField("Status");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int code = StatusNumber(status);
        cells.push_back(KeptAsText(account.GetValueText()));
        // A waiting account shows no completion time even if one is stored.
        cells.push_back(KeptAsText(code == AccountDownloadStatus::Waiting ? std::string{}
                                                           : ReportValueText(completed.GetValue(), m_source.dates)));
        cells.push_back(AccountStatusText(m_source.texts, code));
    }
    rs.Close();
    if (cells.empty()) return false;
    headers = {Text(43266, "Account"), Text(43477, "Completion Time"), Text(43448, "Status")};
    return true;
}

void BatchReports::ReportBatchStatus(reports::ReportSheetWriter& out, const std::vector<std::string>& tasks,
                                     bool only_failed) const {
    CSQLDataBase bookkeeping(&m_source.db);
    const std::vector<std::string> count_headers = {WithoutColons(Text(43232, "Successes:")),
                                                    WithoutColons(Text(43231, "Fails:")), Text(43475, "Unfinished")};
    for (const std::string& task : tasks) {
        // The title and the table of counts are written for each requested task, even one that
        // cannot be found; the other blocks depend on their Get method's result.
        out.WriteTitleLine(KeptAsText(task), kTaskTitleSize, true, true);
        std::vector<std::string> first;
        std::vector<std::string> second;
        if (GetBatchTaskDetails(task, first, second)) out.WriteKeyValueBlock(first, second);
        if (GetBatchTaskInformation(task, first, second)) out.WriteTable(first, second);
        const auto number = ParseTaskNumber(task);
        // A task text that is not a number yields "0" for all three counts without asking the
        // database.
        auto count = [&](int kind) {
            return number ? std::to_string(bookkeeping.CountAccounts(static_cast<long>(*number), kind)) : "0";
        };
        out.WriteTable(count_headers,
                       {count(CSQLDataBase::Succeeded), count(CSQLDataBase::Failed), count(CSQLDataBase::NotDone)});
        if (GetBatchAccounts(task, only_failed, first, second)) out.WriteTable(first, second);
    }
}

void BatchReports::ReportBatchByAccount(reports::ReportSheetWriter& out, const std::vector<std::string>& accounts,
                                        bool add_details) const {
    const std::vector<std::string> headers = {Text(43216, "Batch"), Text(43477, "Completion Time"),
                                              Text(43448, "Status")};
    // Built once, as only the account parameter changes between runs. Sorting by descending task
    // number before limiting the rows keeps the account's highest-numbered tasks.
    const std::string sql = odbc::selectFirstRows(m_source.db.GetDialect(),
                                                  Q("Task#") + ", " + Q("CompleteDateTime") + ", " + Q("Status") +
                                                      " FROM " + Q("BatchAccount") + " WHERE " + Q("Account#") +
                                                      " = ? ORDER BY " + Q("Task#") + " DESC",
                                                  kTasksPerAccount);
    std::set<long long, std::greater<>> listed_tasks;  // highest first, each once
    for (const std::string& account : accounts) {
        CADOResultset rs;
        // An account with no batch rows, or whose query fails, is passed over without a title.
        if (!m_source.db.OpenResultset(sql, {account}, &rs) || rs.IsEOF()) continue;
        out.WriteTitleLine(KeptAsText(account), kTaskTitleSize, false, true);
        const CADOField& task = rs.GetField("Task#");
        const CADOField& completed = rs.GetField("CompleteDateTime");
        const CADOField& status = rs.GetField("Status");
        std::vector<std::string> cells;
        // The limit is applied here as well as in the SQL, so no more than kTasksPerAccount rows
        // are listed even if the query returns more.
        for (int listed = 0; !rs.IsEOF() && listed < kTasksPerAccount; rs.MoveNext(), ++listed) {
            const int code = StatusNumber(status);
            cells.push_back(KeptAsText(task.GetValueText()));
            cells.push_back(KeptAsText(
                code == AccountDownloadStatus::Waiting ? std::string{} : ReportValueText(completed.GetValue(), m_source.dates)));
            cells.push_back(AccountStatusText(m_source.texts, code));
            // Collected across the accounts: a task that served three of them gets one details
            // section below, not three.
            listed_tasks.insert(task.GetValue().GetInt());
        }
        rs.Close();
        out.WriteTable(headers, cells);
    }
    if (!add_details) return;
    for (const long long number : listed_tasks) {
        const std::string task = std::to_string(number);
        std::vector<std::string> first;
        std::vector<std::string> second;
        // Read before the title is written, so a task whose details cannot be found leaves no bare
        // title on the sheet.
        if (!GetBatchTaskDetails(task, first, second)) continue;
        out.WriteTitleLine(KeptAsText(task), kDetailsTitleSize, false, true);
        // Has to be written before the next call, which reuses both vectors for the recorded
        // lines.
        out.WriteKeyValueBlock(first, second);
        if (GetBatchTaskInformation(task, first, second)) out.WriteTable(first, second);
    }
}
