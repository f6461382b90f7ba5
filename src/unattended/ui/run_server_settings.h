#pragma once
// The server settings sheet, run modally over an owner window: the
// Advanced options page's "Settings..." button opens it through here.

#include "model/app_services.h"
#include "unattended/server_settings.h"

class QWidget;

void RunServerSettings(AppServices& services, ServerSettingsSite site, QWidget* owner);
