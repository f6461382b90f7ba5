/*
 * Collects what the driver manager and driver report about a handle into plain records, and builds
 * records of the same shape for the layer's own errors. Both kinds carry a bracketed prefix, which
 * source() and description() take apart, so callers can treat them alike. isTimeout() goes by
 * SQLSTATE alone and so recognizes the record timeoutDiagnostic() makes as well as a driver's.
 */
#include "platform/odbc/diagnostic.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/text.h"

namespace odbc {

namespace {

// Length of the run of "[...]" groups at the start of a message.
std::size_t prefixLength(const std::string& message, std::string* last_group) {
    // For "[unixODBC][Driver]message" this gives 18 and leaves "Driver" in last_group. A "[" that
    // is never closed ends the run and stays part of the description.
    std::size_t pos = 0;
    while (pos < message.size() && message[pos] == '[') {
        std::size_t close = message.find(']', pos);
        if (close == std::string::npos) break;
        if (last_group) *last_group = message.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    return pos;
}

}  // namespace

std::string Diagnostic::source() const {
    std::string group;
    prefixLength(message, &group);
    return group.empty() ? "ODBC" : group;
}

std::string Diagnostic::description() const { return platform::trim(message.substr(prefixLength(message, nullptr))); }

Diagnostics readDiagnostics(short handle_type, void* handle) {
    Diagnostics out;
    if (!handle) return out;
    // Records count from 1; the upper bound ends the loop even if a driver never answers
    // SQL_NO_DATA.
    for (SQLSMALLINT record = 1; record < 64; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::string text(1024, '\0');
        SQLRETURN rc =
            SQLGetDiagRec(handle_type, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                          static_cast<SQLSMALLINT>(text.size()), &length);
        if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) break;
        // The length reported is that of the whole message without its terminator, so a message of
        // exactly 1024 characters was already cut and is read again into a larger buffer.
        if (length >= static_cast<SQLSMALLINT>(text.size())) {
            text.assign(static_cast<std::size_t>(length) + 1, '\0');
            SQLGetDiagRec(handle_type, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                          static_cast<SQLSMALLINT>(text.size()), &length);
        }
        text.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), text.size()));
        out.push_back(Diagnostic{reinterpret_cast<const char*>(state), static_cast<int>(native), text});
    }
    return out;
}

Diagnostic layerDiagnostic(std::string sql_state, std::string message) {
    // The prefix makes source() answer "tarv" and keeps it out of description().
    return Diagnostic{std::move(sql_state), 0, "[tarv]" + std::move(message)};
}

Diagnostic timeoutDiagnostic(std::chrono::milliseconds timeout) {
    const long long ms = timeout.count();
    // 60000 reads "60 s", while 1500 reads "1500 ms" so that no fraction is lost.
    const std::string span = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return layerDiagnostic("HYT00", "The database did not finish the statement within " + span + "; it was stopped");
}

bool isTimeout(const Diagnostics& diagnostics) {
    for (const Diagnostic& record : diagnostics)
        if (record.sqlState == "HYT00" || record.sqlState == "HYT01") return true;
    return false;
}

}  // namespace odbc
