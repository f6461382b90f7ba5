#pragma once
// The main window's "SQL Enterprise Manager": the report dialog, modal,
// over the given database. The sites chooser and the periodic check list
// are its own windows; the batch chooser comes from the caller (the batch
// manager in its selection mode; none leaves the batch list empty).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "sites/ui/sites_windows.h"
#include "unattended/sql_enterprise_manager.h"

class QWidget;

void RunSqlEnterpriseManager(QWidget* parent, AppServices services, CSQLConnection& db,
                             const CurrentOperator& current_operator, ReportClock clock,
                             const std::filesystem::path& export_folder, const SitesWindowServices& sites,
                             std::function<std::optional<std::vector<std::string>>()> choose_tasks);

// The windows the dialog opens, on a parent: the sites dialog as a chooser
// and the periodic check list; the batch chooser as given.
ReportDialogWindows ReportDialogWindowsOn(QWidget* parent, const Texts& texts, const SitesWindowServices& sites,
                                          std::function<std::optional<std::vector<std::string>>()> choose_tasks);
