// The engine's change records: each checked against the open site's
// tables, stored in its cell and written to the logged-in panel.

#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tbl_heading.h"
#include "platform/text.h"
#include "unattended/adm.h"
#include "unattended/batch_codes.h"
#include "unattended/change_line.h"
#include "unattended/change_result.h"

using Status = AccountDownloadStatus;

namespace {
constexpr int kZonesReference = 1;  // the reference list of the zone names
constexpr int kZoneNamesTable = 5;
constexpr int kZoneNameColumn = 2;
constexpr int kLastZone = 30;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return platform::asciiUpper(a) == platform::asciiUpper(b);
}

// Refuses signs, spaces and empty text as well as letters. The length limit keeps the number small
// enough for the later cast to int: six digits reach 999999 at most.
bool AllDigits(const std::string& text, std::size_t longest) {
    if (text.empty() || text.size() > longest) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "Z7" or "Z07" of the zones 1 to 30: the zone number, else 0.
int ZoneReference(const std::string& data) {
    // Two or three characters leave room for one or two digits, so "Z007" is refused although its
    // number would be in range.
    if (data.size() < 2 || data.size() > 3 || (data[0] != 'Z' && data[0] != 'z')) return 0;
    int zone = 0;
    for (std::size_t i = 1; i < data.size(); ++i) {
        if (data[i] < '0' || data[i] > '9') return 0;
        zone = zone * 10 + (data[i] - '0');
    }
    // 0 stands for "no zone", so "Z0" and "Z31" end up the same as text that is no reference at
    // all.
    return zone >= 1 && zone <= kLastZone ? zone : 0;
}
}  // namespace

// The source gets the plain result text; the detail goes only to the report, in brackets after
// that text.
void CADM::ReportChangeResult(int code, const std::string& detail) {
    const std::string text = GetChangeResultText(code);
    if (m_source) m_source->ReportChangeResult(code, text);
    Report(detail.empty() ? text : text + " (" + detail + ")");
}

// Returns 1 when the source has run out of records, even if some were refused; the refusals show
// only as Partial in m_accountStatus. Returns 0 when there is no source, the panel stopped
// answering or the operator stopped the run, and the records left over are then not fetched.
int CADM::ApplyChanges() {
    if (!m_source) return 0;
    m_accountStatus = Status::Ok;
    CRecord record;
    while (m_source->GetNextChange(record) == 1) {
        // The record is kept in a member because the checks below work on it, and CheckChangeData
        // replaces its Data with the form that is stored.
        m_change = record.Trimmed();
        Report(m_change.TableName + "," + m_change.Field + "," + m_change.Record + "," + m_change.Data);
        const bool special = m_change.TableName == kSpecialInput;
        bool accepted;
        if (special) {
            accepted = ApplySpecialInput() == 1;
            // ApplySpecialInput returns 0 for a refused value and for a failed write alike. Only
            // the status tells them apart: a refusal goes on to the next record, a lost line ends
            // the pass.
            if (!accepted && m_accountStatus == Status::LineLost) return 0;
        } else {
            // The order matters: CheckChangeData uses m_table without a null test, and only a
            // successful FindChangeTarget sets it.
            accepted = FindChangeTarget() == 1 && CheckChangeData() == 1;
        }
        if (!accepted) {
            // Nothing later in the loop sets the status back to Ok, so one refused record marks
            // the whole account.
            m_accountStatus = Status::Partial;
            continue;
        }
        // A special input has already written its own byte and has no table cell, so m_table must
        // not be used for it.
        if (!special && !m_session.WriteCell(m_table, m_column, m_record, m_change.Data)) {
            m_accountStatus = Status::LineLost;
            ReportChangeResult(ChangeResult::NotAnswered, "");
            return 0;
        }
        ReportChangeResult(ChangeResult::Ok, "");
        // The stop is looked at after the record has been written and its result reported, so a
        // record that reached the panel is not left without a result.
        if (m_stop) {
            m_accountStatus = Status::StoppedByOperator;
            return 0;
        }
    }
    // Records refused by the source itself never come out of GetNextChange, so this flag is the
    // only trace of them here. A Partial set above stays as it is.
    if (m_source->HasChangeErrors() && m_accountStatus == Status::Ok) m_accountStatus = Status::Partial;
    return 1;
}

// Turns the record's table, field and record texts into m_table, m_column and m_record. They are
// cleared first and set together only after every check has passed, so a refused record cannot
// leave the previous record's target behind.
int CADM::FindChangeTarget() {
    m_column = -1;
    m_record = -1;
    m_table = nullptr;
    CTarvDoc* doc = m_host.Document();
    CTableDef* table = doc ? doc->GetTableByName(m_change.TableName) : nullptr;
    if (!table) {
        ReportChangeResult(ChangeResult::DataInvalid,
                           CService::FillPlaceholders(Text(43309, "Table '%s' not exsit"), {m_change.TableName}));
        return 0;
    }
    const int column = table->FindFieldByNameSuffix(m_change.Field);
    if (column < 0) {
        ReportChangeResult(ChangeResult::DataInvalid,
                           CService::FillPlaceholders(Text(43310, "Item '%s' not exsit"), {m_change.Field}));
        return 0;
    }
    // Anything but one to six digits becomes -1 and is refused below, for example "", "-1" or
    // "1234567".
    const int record = AllDigits(m_change.Record, 6) ? static_cast<int>(platform::parseLeadingInt(m_change.Record)) : -1;
    // With this flag the record is a row index counted from 0, so a table of 8 rows takes 0 to 7.
    // Without it only record 0 is accepted.
    const bool row_per_record = (table->GetFlags() & 0x02) != 0;
    if (record < 0 || (row_per_record ? record >= table->GetRowCount() : record != 0)) {
        ReportChangeResult(ChangeResult::DataInvalid,
                           CService::FillPlaceholders(Text(43311, "Record value %s invalid"), {m_change.Record}));
        return 0;
    }
    m_table = table;
    m_column = column;
    m_record = record;
    return 1;
}

// Decides whether the target cell may take the data and brings m_change.Data into its stored form.
// Must follow a successful FindChangeTarget. The cheaper questions about the cell come first, then
// the conversion by value type, and last the session's check of the result.
int CADM::CheckChangeData() {
    const CTblHeading* heading = m_table->GetHeading(m_column);
    if (!heading) return 0;
    const std::uint32_t address = m_table->GetFieldAddress(m_record, m_column);
    if (address == 0) {
        ReportChangeResult(ChangeResult::DataInvalid, Text(43312, "No Address"));
        return 0;
    }
    if (!m_session.IsCellEditable(m_table, m_column, m_record)) {
        ReportChangeResult(ChangeResult::ProtectedData,
                           CService::FillPlaceholders(Text(43313, "Restricted Area (Address:%d)"),
                                                      {std::to_string(address)}));
        return 0;
    }
    switch (heading->valueType) {
    case 0:
    case 1:
    case 6:
        ReportChangeResult(ChangeResult::ProtectedData, Text(43316, "Not Download Field"));
        return 0;
    case 2:
    case 4:
    case 5: {
        CTarvDoc* doc = m_host.Document();
        // An empty result counts as a failed conversion, so a column of these types cannot be set
        // to empty text from here.
        std::string converted = m_host.ConvertColumnValue(m_change.Data, *heading, doc ? doc->GetModel() : nullptr);
        if (converted.empty()) {
            ReportChangeResult(ChangeResult::DataFormatInvalid, "");
            return 0;
        }
        m_change.Data = std::move(converted);
        break;
    }
    case 3: {
        // Stored as the list has it, so the cell holds one of its options.
        bool found = false;
        // The search ends at the first match, so of two options differing only in case the earlier
        // one is stored.
        for (int option = 0; option < m_table->GetOptionCount(m_column) && !found; ++option) {
            const std::string text = m_table->GetOptionText(m_column, option);
            if (SameIgnoringCase(text, m_change.Data)) {
                m_change.Data = text;
                found = true;
            }
        }
        if (!found) {
            ReportChangeResult(ChangeResult::DataInvalid, CService::FillPlaceholders(
                                                              Text(43314, "Data %s was not found in list"),
                                                              {m_change.Data}));
            return 0;
        }
        break;
    }
    case 100: {
        // A column that refers to another list leaves zone at 0 and none at false, so all its data
        // is refused below, "None" included.
        const int zone = heading->subKind == kZonesReference ? ZoneReference(m_change.Data) : 0;
        const bool none = heading->subKind == kZonesReference && SameIgnoringCase(m_change.Data, "None");
        // Looked up only for a valid zone number, so a null here covers both a bad reference and a
        // missing names table.
        const CTableDef* names = zone ? m_host.Document()->GetTableById(kZoneNamesTable) : nullptr;
        if (!none && (!names || zone > names->GetRowCount())) {
            ReportChangeResult(ChangeResult::DataInvalid, CService::FillPlaceholders(
                                                              Text(43315, "Data %s not found int USER"),
                                                              {m_change.Data}));
            return 0;
        }
        // Zones count from 1 and rows from 0: "z7" reads row 6 and is stored as "Z07: " followed
        // by that row's name. "None" is kept as the record gave it.
        if (!none) m_change.Data = platform::format("Z%02d: %s", zone, names->GetValue(zone - 1, kZoneNameColumn).c_str());
        break;
    }
    default: break;
    }
    // Has to come after the switch, because it must judge the converted text that will be written,
    // not the text of the record.
    if (!m_session.ValidateCode(m_table, m_column, m_record, m_change.Data)) {
        ReportChangeResult(ChangeResult::DataInternalError, "");
        return 0;
    }
    return 1;
}

// Handles the one input that is no table cell: the "Rings" count, written to the panel as a single
// byte. Success is reported by ApplyChanges, while refusals of the value and a lost line are
// reported here.
int CADM::ApplySpecialInput() {
    CTarvDoc* doc = DocumentWithModel();
    if (!doc) return 0;
    const auto refuse = [&] {
        ReportChangeResult(ChangeResult::DataInvalid,
                           CService::FillPlaceholders(Text(43311, "Record value %s invalid"), {m_change.Data}));
        return 0;
    };
    if (m_change.Field != "Rings") return refuse();
    if (!AllDigits(m_change.Data, 2)) return refuse();
    const int rings = static_cast<int>(platform::parseLeadingInt(m_change.Data));
    // "05" passes as 5, while "00" and "16" have two digits but fall outside the range.
    if (rings < 1 || rings > 15) return refuse();
    // The address and the command both depend on the model type, so the two choices below must
    // stay in step.
    const bool older = doc->GetModel()->type == 1;
    const std::uint32_t address = older ? 179 : 281;
    const std::uint8_t command = older ? 0x51 : 0x41;
    if (!m_session.WriteByte(command, address, static_cast<std::uint8_t>(rings))) {
        m_accountStatus = Status::LineLost;
        ReportChangeResult(ChangeResult::NotAnswered, "");
        return 0;
    }
    return 1;
}
