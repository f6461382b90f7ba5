/*
 * Builds a CADM over the application's own panel, link and SQL connection and hands it out as a
 * TaskApplier. The factory makes the sites store, moves it into the wrapper and opens the SQL
 * source; an engine whose source did not open is dropped. After that the wrapper only passes calls
 * on.
 */
#include "unattended/account_pass_engine.h"

#include "model/tarv_app.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/panel_adm_session.h"

namespace {

// The engine with the parts it is handed, owned together so they live as
// long as the pass.
class AccountPassEngine : public TaskApplier {
public:
    AccountPassEngine(AppContext& context, std::unique_ptr<CClientsInterface> sites)
        : m_host(context.service(), context.service(), context.app()),
          m_session(context.panel(), context.comDlg()),
          m_sites(std::move(sites)),
          m_engine(context.services(), context.loop(), m_host, m_session,
                   [this, connection = context.app().m_pSQLConnection](int kind) -> std::unique_ptr<CADMDBInterface> {
                       // The connection was captured when the engine was built, and the other
                       // source kinds are refused here.
                       if (kind != CADM::SqlServer || !connection) return nullptr;
                       return std::make_unique<CADMSQLServerDB>(*connection, *m_sites, m_host.InstanceTag());
                   }) {}

    bool Open() { return m_engine.InitDB(CADM::SqlServer) == 1; }

    int ApplyAccountTasks(const std::string& account, int type_a, int type_b) override {
        return m_engine.ApplyAccountTasks(account, type_a, type_b);
    }
    int ApplyFirstTimeTask() override { return m_engine.ApplyFirstTimeTask(); }
    int GetOverallResult() const override { return m_engine.GetOverallResult(); }

private:
    // The order of these members matters. The CADM constructor already asks the host for its
    // instance tag, and the source it makes later refers to m_sites, so m_engine must be built
    // last and destroyed first.
    AdmHostOverService m_host;
    PanelAdmSession m_session;
    std::unique_ptr<CClientsInterface> m_sites;
    CADM m_engine;
};

}  // namespace

std::unique_ptr<TaskApplier> MakeAccountPassEngine(AppContext& context) {
    CSQLConnection* connection = context.app().m_pSQLConnection;
    if (!connection || !connection->IsConnected()) return nullptr;
    std::unique_ptr<CClientsInterface> sites = MakeSitesStore(connection);
    if (!sites) return nullptr;
    auto engine = std::make_unique<AccountPassEngine>(context, std::move(sites));
    if (!engine->Open()) return nullptr;
    return engine;
}
