/*
 * Runs the report dialog modally and supplies the child windows it opens. The controller gets
 * those windows as callbacks, so it can ask for sites, batches or the check list without knowing
 * the widgets.
 */
#include "unattended/ui/run_sql_enterprise_manager.h"

#include "sites/ui/clients_dlg_view.h"
#include "unattended/ui/periodic_check_list_view.h"
#include "unattended/ui/sql_enterprise_manager_view.h"

ReportDialogWindows ReportDialogWindowsOn(QWidget* parent, const Texts& texts, const SitesWindowServices& sites,
                                          std::function<std::optional<std::vector<std::string>>()> choose_tasks) {
    ReportDialogWindows windows;
    // The site services are copied into this callback, but texts is captured by reference below,
    // so the catalogue has to outlive the returned windows.
    windows.chooseSites = [parent, sites] { return ChooseSites(parent, sites); };
    windows.chooseTasks = std::move(choose_tasks);
    windows.runCheckList = [parent, &texts](CSQLEnterpriseManagerPriodicCheckList& list) {
        CSQLEnterpriseManagerPriodicCheckListView view(list, texts, parent);
        view.exec();
    };
    return windows;
}

void RunSqlEnterpriseManager(QWidget* parent, AppServices services, CSQLConnection& db,
                             const CurrentOperator& current_operator, ReportClock clock,
                             const std::filesystem::path& export_folder, const SitesWindowServices& sites,
                             std::function<std::optional<std::vector<std::string>>()> choose_tasks) {
    CSQLEnterpriseManager dialog(
        services, db, current_operator, std::move(clock), export_folder,
        [](const std::filesystem::path& file, std::string* error) {
            return reports::OpenWithDesktopProgram(file, error);
        },
        ReportDialogWindowsOn(parent, services.texts, sites, std::move(choose_tasks)));
    // Declared after the controller, so the view is destroyed first and its reference stays valid
    // to the end.
    CSQLEnterpriseManagerView view(dialog, services.texts, parent);
    view.exec();
}
