/*
 * Reads or changes the map character at the position given by a table id.
 */
#include "model/transfer_map.h"

namespace transfer_map {

std::string Padded(std::string map, std::size_t length) {
    if (map.size() < length) map.append(length - map.size(), '0');
    return map;
}

// An id past the end counts as off, so the map need not be padded first.
bool IsOn(const std::string& map, int table_id) {
    return table_id >= 0 && static_cast<std::size_t>(table_id) < map.size() &&
           map[static_cast<std::size_t>(table_id)] == '1';
}

void Set(std::string& map, int table_id, bool on) {
    if (table_id < 0) return;
    const auto position = static_cast<std::size_t>(table_id);
    // Id 5 on a map of three characters pads it to six before the write.
    map = Padded(std::move(map), position + 1);
    map[position] = on ? '1' : '0';
}

}  // namespace transfer_map
