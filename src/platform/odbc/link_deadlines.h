#pragma once
// A PostgreSQL host that dies in the middle of a statement would leave the
// program waiting on a silent socket for ever: the statement time-out is
// carried out by the server, which is gone. TCP keepalive probes and a TCP
// user time-out end such a link on our side; they are added to a
// PostgreSQL connection string unless it sets them itself.

#include <string>

namespace odbc {

constexpr int kKeepaliveIdleSeconds = 30;
constexpr int kKeepaliveIntervalSeconds = 10;
// Unanswered data or probes for this long end the link (the statement
// time-out).
constexpr int kTcpUserTimeoutMs = 60000;

// The string as the driver gets it: for the PostgreSQL driver (named, or
// behind a data source), with the items above; any other string unchanged.
std::string withLinkDeadlines(const std::string& connection_string);

}  // namespace odbc
