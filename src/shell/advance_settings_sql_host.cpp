#include "shell/advance_settings_sql_host.h"

#include "model/tarv_app.h"
#include "sites/sql_connection.h"

namespace {

class SqlAdvanceSettingsHost : public AdvanceSettingsHost {
public:
    explicit SqlAdvanceSettingsHost(CTarvApp& app) : m_app(app) {}
    std::string ReadConnectionString() override { return CSQLConnection::ReadStoredConnectionString(); }
    bool StoreConnectionString(const std::string& connection_string) override {
        return CSQLConnection::StoreConnectionString(connection_string);
    }
    void UseConnectionString(const std::string& connection_string) override {
        CSQLConnection* connection = m_app.m_pSQLConnection;
        if (!connection) return;
        // The result is not examined: the connection reports its own failures.
        if (connection_string.empty())
            connection->Disconnect();
        else
            connection->Connect(connection_string);
    }
    // The sheet's window is the main window's (without one, nothing opens).
    void RunServerSettings() override {
        if (m_app.m_runServerSettings) m_app.m_runServerSettings();
    }

private:
    CTarvApp& m_app;
};

}  // namespace

std::unique_ptr<AdvanceSettingsHost> MakeAdvanceSettingsHost(CTarvApp& app) {
    return std::make_unique<SqlAdvanceSettingsHost>(app);
}
