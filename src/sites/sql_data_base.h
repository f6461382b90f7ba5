#pragma once
// The bookkeeping statements of batch tasks: retries, type, account counts
// by result, and moving a task and its accounts between waiting, done and
// failed. Without an open database updates do nothing and queries give -1.

class CSQLConnection;

class CSQLDataBase {
public:
    // Kinds of CountAccounts.
    enum AccountKind { NotDone = 0, Done = 1, Failed = 2, Succeeded = 3 };

    CSQLDataBase() = default;
    // Runs on the given connection instead of the application's.
    explicit CSQLDataBase(CSQLConnection* connection) : m_connection(connection) {}
    virtual ~CSQLDataBase() = default;

    void SetTaskRetries(long task, long retries);
    long GetTaskRetries(long task);
    long GetTaskType(long task);
    // -1 for a kind outside 0 to 3.
    long CountAccounts(long task, int kind);
    void FailUnfinishedAccounts(long task);
    void RequeueFailedAccounts(long task);

private:
    CSQLConnection* Connection() const;
    long QueryNumber(const char* column, const char* table, const char* condition, long task);

    CSQLConnection* m_connection = nullptr;
};
