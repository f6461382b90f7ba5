#pragma once
// The gateway list file "GWList.txt": the last gateway list downloaded from
// a database proxy, one line per gateway ("identifier,description" and
// CR LF), in a single-byte code page. It lives in a private folder of the
// user's cache folder with mode 0600 (never in one other users can enter),
// where it stays from one run and one login to the next.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/login_control/turnpike_api.h"

namespace QorvTurnpike {

struct GatewayListEntry {
    std::string id;  // as the file holds it, blanks trimmed
    std::string description;
};

// The folder of the list file, ending in '/': "turnpike" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache), made or kept with mode 0700.
// Empty when it cannot be had; the control then works without a list file.
TURNPIKE_API std::string GetTempFolder();
// GetTempFolder() + "GWList.txt"; empty without a folder.
TURNPIKE_API std::string GatewayListPath();

// Replaces the file (atomically, mode 0600). Line breaks and other control
// characters in a text become blanks, so a description cannot add a line.
TURNPIKE_API bool SaveGatewayList(const std::vector<GatewayListEntry>& gateways, int code_page);
// The lines of the file in order; nothing when it does not exist or is no
// regular file. The description is everything after the first comma.
TURNPIKE_API std::optional<std::vector<GatewayListEntry>> ReadGatewayList(int code_page);

// The leading decimal number of an identifier text (0 when there is none).
TURNPIKE_API std::int32_t GatewayNumber(const std::string& id);

}  // namespace QorvTurnpike
