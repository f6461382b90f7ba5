/*
 * Sends diagnostic text to the installed sink or, without one, to standard error if enabled.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
DebugSink& sink() {
    // Being local, the sink is constructed on first use, whatever the order of static
    // initialisation.
    static DebugSink installed;
    return installed;
}
}  // namespace

void debugOutput(std::string_view text) {
    if (sink()) {
        sink()(text);
        return;
    }
    // The variable is read once, at the first output without a sink; later changes to it have no
    // effect.
    static const bool enabled = std::getenv("TARV_DEBUG") != nullptr;
    if (enabled) std::fwrite(text.data(), 1, text.size(), stderr);
}

DebugSink setDebugSink(DebugSink replacement) {
    DebugSink previous = std::move(sink());
    sink() = std::move(replacement);
    return previous;
}

}  // namespace platform
