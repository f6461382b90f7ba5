#pragma once
// The row reader of every query: opened on a connection with a statement
// and its parameter values, read from the first row to the end.
//
//   CADOResultset rs;
//   if (connection.OpenResultset(sql, {account}, &rs))
//       for (; !rs.IsEOF(); rs.MoveNext()) use(rs.GetField("Account").GetValue());
//   rs.Close();

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/connection.h"
#include "sites/ado_field.h"
#include "sites/collection.h"

class CADORecordset;

class CADOResultset {
public:
    static constexpr int kCommandText = 1;
    static constexpr int kCommandTable = 2;

    CADOResultset();
    explicit CADOResultset(std::shared_ptr<odbc::Connection> connection);
    virtual ~CADOResultset();
    CADOResultset(const CADOResultset&) = delete;
    CADOResultset& operator=(const CADOResultset&) = delete;

    void SetConnection(std::shared_ptr<odbc::Connection> connection) { m_connection = std::move(connection); }
    // A text without a space is a table name (every row of that table),
    // any other text a statement.
    void SetSource(const std::string& source);
    const std::string& GetSource() const { return m_source; }
    int GetCommandType() const { return m_commandType; }
    void SetCommandType(int type) { m_commandType = type; }
    void SetParameters(std::vector<odbc::Value> params) { m_params = std::move(params); }

    // 1 when the rows can be read, 0 otherwise; a refused statement is
    // reported to the operator unless quiet.
    int Open(bool quiet = false);
    int Open(const std::string& source, std::vector<odbc::Value> params = {}, bool quiet = false);
    // A literal source must not turn into the quiet flag.
    int Open(const char* source, std::vector<odbc::Value> params = {}, bool quiet = false) {
        return Open(std::string(source ? source : ""), std::move(params), quiet);
    }
    // True at the end of the rows, and on a result set that is not open.
    bool IsEOF() const;
    bool IsOpen() const;
    int MoveFirst();
    int MoveNext();
    int Close();

    // The field of that name (ignoring case, the first in column order).
    // An unknown name gives a field that reads as missing, so a caller
    // never fails on it; FindField tells whether the column is there.
    const CADOField& GetField(const std::string& name) const;
    const CADOField& GetField(int position) const;
    const CADOField* FindField(const std::string& name) const { return m_fields.Find(name); }
    const CCollection<CADOField>& GetFields() const { return m_fields; }

    std::shared_ptr<CADORecordset> GetRecordset() const { return m_recordset; }
    // The driver's records of the last failure.
    const odbc::Diagnostics& GetDiagnostics() const;

private:
    int LoadFields();

    std::shared_ptr<odbc::Connection> m_connection;
    std::shared_ptr<CADORecordset> m_recordset;
    std::string m_source;
    int m_commandType = kCommandText;
    std::vector<odbc::Value> m_params;
    CCollection<CADOField> m_fields;
    CADOField m_missingField;
};
