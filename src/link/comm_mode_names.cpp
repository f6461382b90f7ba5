/*
 * Both lookups go through the mode table and fetch the language object on every call, so nothing
 * is cached here.
 */
#include "link/comm_mode_names.h"

#include "model/link_modes.h"
#include "model/multi_lang.h"
#include "registry/app_context.h"

namespace comm_modes {

bool GetModeName(int mode, std::string& name) { return LinkModeDisplayName(mode, theMultiLang(), name); }

int GetModeByName(const std::string& name) { return LinkModeByDisplayName(name, theMultiLang()); }

}  // namespace comm_modes
