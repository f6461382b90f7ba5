#pragma once
// The Advanced page's reach into the application's database connection
// and the server options sheet.

#include <memory>

#include "link/advance_settings_host.h"

class CTarvApp;

std::unique_ptr<AdvanceSettingsHost> MakeAdvanceSettingsHost(CTarvApp& app);
