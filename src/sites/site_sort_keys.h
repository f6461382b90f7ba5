#pragma once
// The sort keys of the site list's column sort: one number per row from
// the column's texts in upper case, compared byte by byte as unsigned
// values. The keys order the rows by their texts, except that a text and a
// longer text that begins with it (an empty text and any text) get equal
// keys.

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::int64_t> ComputeSortKeys(const std::vector<std::string>& texts);
