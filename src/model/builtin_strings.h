#pragma once
// The program's own string table: the English texts of the strings.txt
// files, compiled in.

#include <cstddef>

struct BuiltinString {
    int id;
    const char* text;
};

// Sorted by id. Generated at build time.
const BuiltinString* builtinStringTable(std::size_t* count);

// The built-in text of an id, or null.
const char* FindBuiltinString(int id);
