#pragma once
// One transaction on the application's connection, rolled back unless it
// is committed: every statement between them is all or nothing (see
// CADOConnect). It never joins a transaction already open on the link.

#include "sites/ado_connect.h"
#include "sites/sql_connection.h"

class SqlTransaction {
public:
    explicit SqlTransaction(CSQLConnection& connection) : m_link(*connection.GetConnection()) {
        m_open = connection.IsConnected() && !m_link.IsInTransaction() && m_link.BeginTrans();
    }
    ~SqlTransaction() {
        if (m_open) m_link.RollbackTrans();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // False when no transaction could be begun: run nothing then.
    bool IsOpen() const { return m_open; }
    // True only when every statement since the start is committed.
    bool Commit() {
        if (!m_open) return false;
        m_open = false;
        return m_link.CommitTrans();
    }

private:
    CADOConnect& m_link;
    bool m_open = false;
};
