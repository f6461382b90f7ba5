/*
 * Runs a statement through one shared recordset and hands out its rows as fields that follow the
 * cursor. Opening drops the previous rows, reads the new ones into the recordset and then builds
 * one field per column; stepping afterwards changes what those same fields read, without
 * rebuilding them. A connection and a source must be set before opening, while stepping,
 * end-of-rows and diagnostics calls go straight to the recordset.
 */
#include "sites/ado_resultset.h"

#include "platform/debug_output.h"
#include "platform/odbc/dialect.h"
#include "sites/ado_connect.h"
#include "sites/ado_recordset.h"

CADOResultset::CADOResultset() : m_recordset(std::make_shared<CADORecordset>()) {}

CADOResultset::CADOResultset(std::shared_ptr<odbc::Connection> connection) : CADOResultset() {
    m_connection = std::move(connection);
}

CADOResultset::~CADOResultset() { Close(); }

void CADOResultset::SetSource(const std::string& source) {
    m_source = source;
    // "Clients" is read as a table, "SELECT 1" runs as it stands. An empty source counts as a
    // table too, but Open refuses it.
    m_commandType = source.empty() || source.find(' ') == std::string::npos ? kCommandTable : kCommandText;
}

int CADOResultset::Open(const std::string& source, std::vector<odbc::Value> params, bool quiet) {
    SetSource(source);
    m_params = std::move(params);
    return Open(quiet);
}

int CADOResultset::Open(bool quiet) {
    if (!m_connection || m_source.empty()) return 0;
    Close();
    std::string sql = m_source;
    // A table name is one of the program's own; quoted, it stays a name.
    if (m_commandType == kCommandTable)
        sql = "SELECT * FROM " + odbc::quoteIdentifier(m_connection->dialect(), m_source);
    if (!m_recordset->Open(m_connection, sql, m_params)) {
        if (!quiet) CADOConnect::ReportFirstError(m_recordset->Diagnostics());
        // The diagnostics survive this close, so GetDiagnostics can still tell why the open
        // failed.
        m_recordset->Close();
        return 0;
    }
    return LoadFields();
}

int CADOResultset::LoadFields() {
    m_fields.RemoveAll();
    const auto& columns = m_recordset->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_fields.SetItem(static_cast<int>(i), CADOField(columns[i], m_recordset));
    return 1;
}

bool CADOResultset::IsEOF() const { return m_recordset->IsEOF(); }

bool CADOResultset::IsOpen() const { return m_recordset->IsOpen(); }

int CADOResultset::MoveFirst() { return m_recordset->MoveFirst() ? 1 : 0; }

int CADOResultset::MoveNext() { return m_recordset->MoveNext() ? 1 : 0; }

int CADOResultset::Close() {
    m_fields.RemoveAll();
    m_recordset->Close();
    return 1;
}

const CADOField& CADOResultset::GetField(const std::string& name) const {
    if (const CADOField* field = m_fields.Find(name)) return *field;
    platform::debugOutput(CItemNotFoundError(name).GetMessage() + "\n");
    // The reference is to a member, as is that of a found field, so neither may outlive this
    // result set.
    return m_missingField;
}

const CADOField& CADOResultset::GetField(int position) const {
    if (const CADOField* field = m_fields.At(position)) return *field;
    platform::debugOutput(CItemNotFoundError("#<" + std::to_string(position) + ">").GetMessage() + "\n");
    return m_missingField;
}

const odbc::Diagnostics& CADOResultset::GetDiagnostics() const { return m_recordset->Diagnostics(); }
