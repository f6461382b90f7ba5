#pragma once
// The driver's report of a failed call: one record per error, as ODBC
// gives them ("[unixODBC][Driver]message").

#include <chrono>
#include <string>
#include <vector>

namespace odbc {

struct Diagnostic {
    std::string sqlState;  // five characters, "08S01" for a lost link
    int nativeError = 0;
    std::string message;  // as the driver wrote it, with its bracketed prefix

    // The component that reported it (the last bracketed prefix), "ODBC"
    // when there is none, and the text after the prefixes.
    std::string source() const;
    std::string description() const;
};

using Diagnostics = std::vector<Diagnostic>;

// Reads every record of a handle (SQL_HANDLE_ENV, _DBC or _STMT).
Diagnostics readDiagnostics(short handle_type, void* handle);

// A record the layer itself reports (no driver call failed).
Diagnostic layerDiagnostic(std::string sql_state, std::string message);

// The record of a call ended because it outlived the statement time-out
// ("HYT00", as drivers report their own time-outs).
Diagnostic timeoutDiagnostic(std::chrono::milliseconds timeout);
// True when the records tell of a time-out, ours or the driver's.
bool isTimeout(const Diagnostics& diagnostics);

}  // namespace odbc
