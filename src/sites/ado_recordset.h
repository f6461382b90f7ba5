#pragma once
// The rows of one query as our layer reads them: a statement, its columns
// and the current row. A result set and its fields share one of these, so a
// field always reads the row the cursor stands on.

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

    // Runs the query and stands on its first row (or at the end).
    bool Open(const std::shared_ptr<odbc::Connection>& connection, const std::string& sql,
              const std::vector<odbc::Value>& params);
    // Runs the query again from its first row (a forward cursor cannot go back).
    bool Requery();
    bool MoveNext();
    void Close();

    bool IsOpen() const { return m_open; }
    bool IsEOF() const { return !m_open || !m_onRow; }
    const std::vector<odbc::ColumnInfo>& Columns() const { return m_columns; }
    // The first column of that name, ignoring case; -1 when none.
    int ColumnIndex(const std::string& name) const;
    // The cell of the current row; null when there is no current row.
    const odbc::Value* Cell(int column) const;
    const odbc::Diagnostics& Diagnostics() const { return m_diagnostics; }

private:
    bool Fetch();

    std::shared_ptr<odbc::Connection> m_connection;
    std::unique_ptr<odbc::Statement> m_statement;
    std::vector<odbc::Value> m_params;
    std::vector<odbc::ColumnInfo> m_columns;
    std::vector<odbc::Value> m_row;
    odbc::Diagnostics m_diagnostics;
    bool m_open = false;
    bool m_onRow = false;
};
