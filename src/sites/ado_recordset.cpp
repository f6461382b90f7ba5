#include "sites/ado_recordset.h"

#include "platform/text.h"

namespace {

// The cells of the last rows read, kept for the next query of this thread
// (up to a bound): a large result allocated afresh every time would cost a
// page fault for every 4 KiB of it, since the allocator gives such a block
// back to the system when it is freed.
constexpr std::size_t kLargestSpareCells = 256 * 1024;

std::vector<odbc::Value>& SpareCells() {
    thread_local std::vector<odbc::Value> spare;
    return spare;
}

}  // namespace

bool CADORecordset::Open(const std::shared_ptr<odbc::Connection>& connection, const std::string& sql,
                         const std::vector<odbc::Value>& params) {
    Close();
    ++m_generation;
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
    if (m_cells.capacity() < SpareCells().capacity()) m_cells.swap(SpareCells());
    const std::size_t width = m_columns.size();
    while (width > 0 && statement->fetch()) statement->appendRow(m_cells);
    if (statement->failed()) {
        // Half the rows read as all of them would be a wrong answer.
        m_diagnostics = statement->diagnostics();
        Close();
        return false;
    }
    m_rows = width == 0 ? 0 : m_cells.size() / width;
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
    ++m_generation;
    m_open = false;
    m_current = 0;
    m_rows = 0;
    m_cells.clear();
    if (m_cells.capacity() > SpareCells().capacity() && m_cells.capacity() <= kLargestSpareCells)
        m_cells.swap(SpareCells());
    m_columns.clear();
}

int CADORecordset::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (platform::equalsIgnoringCase(m_columns[i].name, name)) return static_cast<int>(i);
    return -1;
}
