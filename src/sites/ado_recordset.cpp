#include "sites/ado_recordset.h"

#include "platform/text.h"

bool CADORecordset::Open(const std::shared_ptr<odbc::Connection>& connection, const std::string& sql,
                         const std::vector<odbc::Value>& params) {
    Close();
    m_diagnostics.clear();
    if (!connection) return false;
    std::unique_ptr<odbc::Statement> statement = connection->prepare(sql);
    if (!statement) {
        m_diagnostics = connection->diagnostics();
        return false;
    }
    if (!statement->execute(params)) {
        m_diagnostics = statement->diagnostics();
        return false;
    }
    m_columns = statement->columns();
    const std::size_t width = m_columns.size();
    while (width > 0 && statement->fetch()) {
        for (std::size_t i = 0; i < width; ++i) m_cells.push_back(statement->read(i));
    }
    if (statement->failed()) {
        // Half the rows read as all of them would be a wrong answer.
        m_diagnostics = statement->diagnostics();
        Close();
        return false;
    }
    m_open = true;
    return true;
}

bool CADORecordset::MoveFirst() {
    if (!m_open) return false;
    m_current = 0;
    return true;
}

bool CADORecordset::MoveNext() {
    if (IsEOF()) return false;
    ++m_current;
    return true;
}

void CADORecordset::Close() {
    m_open = false;
    m_current = 0;
    m_cells.clear();
    m_columns.clear();
}

int CADORecordset::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (platform::equalsIgnoringCase(m_columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

const odbc::Value* CADORecordset::Cell(int column) const {
    if (IsEOF() || column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return nullptr;
    return &m_cells[m_current * m_columns.size() + static_cast<std::size_t>(column)];
}
