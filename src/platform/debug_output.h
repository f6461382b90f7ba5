#pragma once
// Diagnostics for developers (where the original wrote to the debugger).
// Written to standard error when TARV_DEBUG is set; a test may install its
// own sink to read them.

#include <functional>
#include <string_view>

namespace platform {

void debugOutput(std::string_view text);

using DebugSink = std::function<void(std::string_view)>;
// Installs a sink and returns the one it replaces (empty: the default).
DebugSink setDebugSink(DebugSink sink);

}  // namespace platform
