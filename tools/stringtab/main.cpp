// Build step: turns the strings.txt catalogues of the subsystem folders into
// the program's built-in text table. Fails on a malformed line or an id that
// two files give.

#include <cstdio>
#include <map>
#include <string>

#include "platform/catalogue.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

std::string cppLiteral(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            out += platform::format("\\%03o", c);  // octal: cannot run into the next character
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarv_stringtab OUTPUT.cpp [strings.txt ...]\n");
        return 2;
    }
    std::map<int, std::string> all;
    std::map<int, std::string> origin;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        std::string error;
        auto content = platform::readFile(argv[i], 16u << 20, &error);
        if (!content) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::vector<platform::CatalogueProblem> problems;
        for (auto& [id, text] : platform::parseCatalogue(*content, &problems)) {
            if (!all.emplace(id, text).second) {
                std::fprintf(stderr, "%s: text %d is also given in %s\n", argv[i], id, origin[id].c_str());
                ok = false;
            }
            origin[id] = argv[i];
        }
        for (const auto& problem : problems) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[i], problem.line, problem.what.c_str());
            ok = false;
        }
    }
    if (!ok) return 1;
    std::string out =
        "// Generated from the strings.txt files; do not edit.\n"
        "#include \"model/builtin_strings.h\"\n\n"
        "namespace {\nconst BuiltinString kStrings[] = {\n";
    for (const auto& [id, text] : all) out += platform::format("    {%d, %s},\n", id, cppLiteral(text).c_str());
    out +=
        "    {0, nullptr}};\n}  // namespace\n\n"
        "const BuiltinString* builtinStringTable(std::size_t* count) {\n"
        "    *count = sizeof kStrings / sizeof kStrings[0] - 1;\n    return kStrings;\n}\n";
    // Only touch the output when it changes, so nothing rebuilds needlessly.
    auto old = platform::readFile(argv[1]);
    if (old && *old == out) return 0;
    std::string error;
    if (!platform::writeFileAtomic(argv[1], out, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
