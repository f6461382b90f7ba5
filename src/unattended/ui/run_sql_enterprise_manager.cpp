#include "unattended/ui/run_sql_enterprise_manager.h"

#include "sites/clients_dlg.h"
#include "sites/ui/clients_dlg_view.h"
#include "unattended/ui/periodic_check_list_view.h"
#include "unattended/ui/sql_enterprise_manager_view.h"

ReportDialogWindows ReportDialogWindowsOn(QWidget* parent,
                                          std::function<std::optional<std::vector<std::string>>()> choose_tasks) {
    ReportDialogWindows windows;
    windows.chooseSites = [parent] {
        CClientsDlg sites;
        sites.m_editingMode = false;  // a chooser of one or more sites
        CClientsDlgView view(sites, parent);
        view.exec();
        return sites.GetSelectedSites();
    };
    windows.chooseTasks = std::move(choose_tasks);
    windows.runCheckList = [parent](CSQLEnterpriseManagerPriodicCheckList& list) {
        CSQLEnterpriseManagerPriodicCheckListView view(list, parent);
        view.exec();
    };
    return windows;
}

void RunSqlEnterpriseManager(QWidget* parent, AppServices services, CSQLConnection& db,
                             const CurrentOperator& current_operator, ReportClock clock,
                             const std::filesystem::path& export_folder,
                             std::function<std::optional<std::vector<std::string>>()> choose_tasks) {
    CSQLEnterpriseManager dialog(
        services, db, current_operator, std::move(clock), export_folder,
        [](const std::filesystem::path& file, std::string* error) {
            return reports::OpenWithDesktopProgram(file, error);
        },
        ReportDialogWindowsOn(parent, std::move(choose_tasks)));
    CSQLEnterpriseManagerView view(dialog, parent);
    view.exec();
}
