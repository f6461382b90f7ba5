#pragma once
// The names of the communication modes as the operator sees them (the
// language's text, else the English one), from the mode table
// (model/link_modes.h). The dial dialog lists the modes by them, and a
// site's mode cell may hold a name instead of a number.

#include <string>

namespace comm_modes {

// The display name of a mode ("Obsolete Not used" for 3 and 5); false (and
// an empty name) for a mode without one.
bool GetModeName(int mode, std::string& name);
// The first mode whose display name equals the text exactly; -1 when none.
int GetModeByName(const std::string& name);

}  // namespace comm_modes
