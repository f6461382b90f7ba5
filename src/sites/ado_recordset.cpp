#include "sites/ado_recordset.h"

#include "platform/text.h"

bool CADORecordset::Open(const std::shared_ptr<odbc::Connection>& connection, const std::string& sql,
                         const std::vector<odbc::Value>& params) {
    Close();
    m_diagnostics.clear();
    m_connection = connection;
    m_params = params;
    if (!m_connection) return false;
    m_statement = m_connection->prepare(sql);
    if (!m_statement) {
        m_diagnostics = m_connection->diagnostics();
        return false;
    }
    return Requery();
}

bool CADORecordset::Requery() {
    m_open = m_onRow = false;
    m_row.clear();
    if (!m_statement) return false;
    if (!m_statement->execute(m_params)) {
        m_diagnostics = m_statement->diagnostics();
        return false;
    }
    m_columns = m_statement->columns();
    m_open = true;
    Fetch();
    return !m_statement->failed();
}

bool CADORecordset::Fetch() {
    m_onRow = m_statement->fetch();
    if (m_onRow)
        m_statement->readRow(m_row);
    else
        m_row.clear();
    if (m_statement->failed()) m_diagnostics = m_statement->diagnostics();
    return m_onRow;
}

bool CADORecordset::MoveNext() {
    if (!m_open || !m_onRow) return false;
    Fetch();
    return !m_statement->failed();
}

void CADORecordset::Close() {
    if (m_statement) m_statement->closeCursor();
    m_statement.reset();
    m_open = m_onRow = false;
    m_row.clear();
    m_columns.clear();
}

int CADORecordset::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (platform::equalsIgnoringCase(m_columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

const odbc::Value* CADORecordset::Cell(int column) const {
    if (!m_open || !m_onRow || column < 0 || static_cast<std::size_t>(column) >= m_row.size()) return nullptr;
    return &m_row[static_cast<std::size_t>(column)];
}
