// The model-file builder: readable model descriptions to model definition
// files (any format version) and template sites.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_description.h"
#include "platform/files.h"
#include "template_site.h"

namespace {

// Returns 2 for wrong usage, while work that failed ends with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: tarv-model-builder tdf <description> <out.tdf> [version]\n"
                 "       tarv-model-builder build <description> <home folder> [version]\n"
                 "versions: 1 to 8 and -10 (default: the description's)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    // 0 stands for "no version given"; strtol also returns it for text without leading digits.
    const std::int32_t version = argc > 4 ? static_cast<std::int32_t>(std::strtol(argv[4], nullptr, 10)) : 0;
    std::string error;
    if (mode == "build") {
        // The version is passed on unchecked here; the known-version test below belongs to the tdf
        // mode.
        if (!BuildModelIntoHome(argv[2], argv[3], version, error)) {
            std::fprintf(stderr, "tarv-model-builder: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (mode != "tdf") return Usage();
    auto text = platform::readFile(argv[2]);
    ModelDescription model;
    // text is tested before it is dereferenced, and again below to tell an unreadable file from a
    // description with an error.
    if (!text || !ParseModelDescription(*text, model, error)) {
        std::fprintf(stderr, "tarv-model-builder: %s: %s\n", argv[2], text ? error.c_str() : "cannot read");
        return 1;
    }
    const std::int32_t chosen = version == 0 ? model.version : version;
    // This check has to follow the parsing, because the version may come from the description. A
    // bad one there ends with the usage text too.
    if (!IsKnownModelFileVersion(chosen)) return Usage();
    if (!platform::writeFileAtomic(argv[3], WriteModelFile(model, chosen), &error)) {
        std::fprintf(stderr, "tarv-model-builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
