/*
 * Lists the installed drivers and the configured data sources by asking the ODBC driver manager,
 * without opening a connection. Each listing makes its own environment handle, fetches the first
 * entry and then the next ones until a call no longer succeeds, and frees the handle on return.
 * Failures are not reported: the caller gets the entries read so far, so an empty list can mean
 * either none or an error.
 */
#include "platform/odbc/drivers.h"

#include <sql.h>
#include <sqlext.h>

namespace odbc {

namespace {

// An environment handle for the duration of one listing.
class Environment {
public:
    Environment() {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) env_ = SQL_NULL_HENV;
        // The driver manager refuses the listing calls on an environment whose ODBC version has
        // not been set.
        if (env_) SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment() {
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    // A copy would free the same handle a second time.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV get() const { return env_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
};

}  // namespace

std::vector<std::string> installedDrivers() {
    std::vector<std::string> out;
    Environment env;
    if (!env.get()) return out;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[512] = {};
        SQLCHAR attributes[2048] = {};
        SQLSMALLINT name_length = 0, attributes_length = 0;
        SQLRETURN rc = SQLDrivers(env.get(), direction, name, sizeof name, &name_length, attributes, sizeof attributes,
                                  &attributes_length);
        // SQL_NO_DATA after the last entry ends the loop here, as does an error. A name too long
        // for its buffer still counts as success and is kept cut short.
        if (!SQL_SUCCEEDED(rc)) break;
        out.emplace_back(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

std::vector<DataSource> dataSources() {
    std::vector<DataSource> out;
    Environment env;
    if (!env.get()) return out;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[512] = {};
        SQLCHAR description[512] = {};
        SQLSMALLINT name_length = 0, description_length = 0;
        SQLRETURN rc = SQLDataSources(env.get(), direction, name, sizeof name, &name_length, description,
                                      sizeof description, &description_length);
        if (!SQL_SUCCEEDED(rc)) break;
        // The second text is the description of the driver behind the source, which becomes
        // DataSource::driver.
        out.push_back({reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(description)});
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

}  // namespace odbc
