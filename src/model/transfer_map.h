#pragma once
// The table-transfer map ("Settings" / "TableTransferMap"): one '0' or '1'
// per table id, '1' when a customised full upload or download moves that
// table. A map shorter than the ids it must answer for is padded with '0'
// (those tables are not moved) before it is read or changed.

#include <cstddef>
#include <string>

namespace transfer_map {

// Table ids lie below this; a padded map answers for all of them.
inline constexpr std::size_t kTableIdLimit = 64;
// Tables 0 to 6 on, the rest off.
inline constexpr const char* kDefault =
    "11111110000000000000000000000000000000000000000000000000000000000000000000000000";

// The map padded with '0' to at least the given length.
std::string Padded(std::string map, std::size_t length = kTableIdLimit);
bool IsOn(const std::string& map, int table_id);
// Sets one table's character, padding the map first when it is too short;
// a negative id changes nothing.
void Set(std::string& map, int table_id, bool on);

}  // namespace transfer_map
