#pragma once
// The rows of one query as our layer reads them. Every row is read when the
// query opens and the driver's cursor is closed at once: a reconnect while
// the caller walks the rows cannot cut them short, and no statement stays
// active on the link (SQL Server allows one at a time). A result set and
// its fields share one of these, so a field always reads the row the
// cursor stands on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/connection.h"

class CADORecordset {
public:
    CADORecordset() = default;
    ~CADORecordset() = default;
    CADORecordset(const CADORecordset&) = delete;
    CADORecordset& operator=(const CADORecordset&) = delete;

    // Runs the query, reads all its rows and stands on the first (or at the
    // end). False when the query or any row could not be read.
    bool Open(const std::shared_ptr<odbc::Connection>& connection, const std::string& sql,
              const std::vector<odbc::Value>& params);
    // Back to the first row.
    bool MoveFirst();
    bool MoveNext();
    void Close();

    bool IsOpen() const { return m_open; }
    bool IsEOF() const { return !m_open || m_current >= m_rows; }
    std::size_t RowCount() const { return m_rows; }
    const std::vector<odbc::ColumnInfo>& Columns() const { return m_columns; }
    // The first column of that name, ignoring case; -1 when none.
    int ColumnIndex(const std::string& name) const;
    // Counts every open and close: a position found by name stays right
    // while it does not change.
    std::uint64_t Generation() const { return m_generation; }
    // The cell of the current row; null when there is no current row.
    const odbc::Value* Cell(int column) const {
        if (IsEOF() || column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return nullptr;
        return &m_cells[m_current * m_columns.size() + static_cast<std::size_t>(column)];
    }
    const odbc::Diagnostics& Diagnostics() const { return m_diagnostics; }

private:
    std::vector<odbc::ColumnInfo> m_columns;
    std::vector<odbc::Value> m_cells;  // row after row
    std::size_t m_rows = 0;            // kept apart: every step and every cell asks
    std::size_t m_current = 0;
    odbc::Diagnostics m_diagnostics;
    bool m_open = false;
    std::uint64_t m_generation = 1;
};
