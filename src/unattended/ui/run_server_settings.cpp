/*
 * Keeps the sheet on the stack, so it outlives the modal window that refers to it.
 */
#include "unattended/ui/run_server_settings.h"

#include "unattended/ui/server_settings_view.h"

void RunServerSettings(AppServices& services, ServerSettingsSite site, QWidget* owner) {
    CServerSettings sheet(services, std::move(site));
    CServerSettingsView(sheet, services.texts, owner).exec();
}
