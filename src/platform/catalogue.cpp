/*
 * Turns catalogue text into a map from id to text in one pass, cutting one line at a time off the
 * front of the content. A bad line never stops the pass; it is reported, if the caller gave a
 * list, and the next one is read.
 */
#include "platform/catalogue.h"

#include "platform/text.h"

namespace platform {

std::map<int, std::string> parseCatalogue(std::string_view content, std::vector<CatalogueProblem>* problems) {
    std::map<int, std::string> texts;
    auto report = [&](int line, std::string what) {
        if (problems) problems->push_back({line, std::move(what)});
    };
    // A UTF-8 byte-order mark at the start is allowed.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    int number = 0;
    while (!content.empty()) {
        // Blank and comment lines count too, so a reported number matches the line in the file.
        ++number;
        std::size_t end = content.find('\n');
        // Without a line feed this takes all the rest, so the last line needs no ending.
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        std::string_view id_text = line.substr(0, tab);
        // Nine digits at most keep the id within a 32-bit int: the largest is 999999999.
        bool digits = !id_text.empty() && id_text.size() <= 9;
        for (char c : id_text) digits = digits && c >= '0' && c <= '9';
        if (tab == std::string_view::npos || !digits) {
            report(number, "expected a text id, a tab and a text");
            continue;
        }
        int id = static_cast<int>(parseLeadingInt(id_text));
        // emplace leaves an existing entry alone, which is how the first text wins.
        if (!texts.emplace(id, unescapeText(line.substr(tab + 1))).second)
            report(number, format("text %d is given twice", id));
    }
    return texts;
}

}  // namespace platform
