#pragma once
// Text catalogues: one text per line, "id<TAB>text", with \n, \t, \\ escapes
// in the text; blank lines and lines starting with '#' are comments. The
// program's own English texts and the language catalogues "UI_<language>.txt"
// share this format.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CatalogueProblem {
    int line = 0;
    std::string what;
};

// Parses a catalogue. Malformed lines are skipped and reported; for an id
// given twice the first text is kept and the second reported.
std::map<int, std::string> parseCatalogue(std::string_view content, std::vector<CatalogueProblem>* problems = nullptr);

}  // namespace platform
