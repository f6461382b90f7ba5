#pragma once
// Deadlines a driver keeps only when its connection string asks for them.
//
// A PostgreSQL host that dies in the middle of a statement would leave the
// program waiting on a silent socket for ever: the statement time-out is
// carried out by the server, which is gone. TCP keepalive probes and a TCP
// user time-out end such a link on our side; they are added to a
// PostgreSQL connection string unless it sets them itself.
//
// The SQLite driver waits for a lock held by another program as long as its
// "Timeout" item says (100 s when not given), and then once more as long;
// nothing else ends that wait. The item is held to half the statement
// time-out.

#include <string>

namespace odbc {

constexpr int kKeepaliveIdleSeconds = 30;
constexpr int kKeepaliveIntervalSeconds = 10;
// Unanswered data or probes for this long end the link (the statement
// time-out).
constexpr int kTcpUserTimeoutMs = 60000;
// The SQLite driver's lock wait when the string gives none.
constexpr int kSQLiteDriverLockWaitMs = 100000;

// The string as the driver gets it: for the PostgreSQL driver (named, or
// behind a data source), with the items above; for the SQLite driver, with
// its lock wait held within the statement time-out; any other string
// unchanged.
std::string withLinkDeadlines(const std::string& connection_string, int statement_timeout_ms = 60000);

}  // namespace odbc
