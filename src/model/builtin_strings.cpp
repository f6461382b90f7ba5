/*
 * Looks an id up by binary search in the generated table; an id between two entries gives null,
 * not its neighbour's text.
 */
#include "model/builtin_strings.h"

#include <algorithm>

const char* FindBuiltinString(int id) {
    std::size_t count = 0;
    const BuiltinString* table = builtinStringTable(&count);
    const BuiltinString* end = table + count;
    const BuiltinString* it =
        std::lower_bound(table, end, id, [](const BuiltinString& entry, int wanted) { return entry.id < wanted; });
    return it != end && it->id == id ? it->text : nullptr;
}
