#pragma once
// Diagnostics for developers (where the original wrote to the debugger).
// Written to standard error when TARV_DEBUG is set; a test may install its
// own sink to read them.

#include <functional>
#include <string_view>
#include <utility>

namespace platform {

void debugOutput(std::string_view text);

using DebugSink = std::function<void(std::string_view)>;
// Installs a sink and returns the one it replaces (empty: the default).
DebugSink setDebugSink(DebugSink sink);

// A sink for one scope: the one it replaced comes back on every way out.
class ScopedDebugSink {
public:
    explicit ScopedDebugSink(DebugSink sink) : m_previous(setDebugSink(std::move(sink))) {}
    ~ScopedDebugSink() { setDebugSink(std::move(m_previous)); }
    ScopedDebugSink(const ScopedDebugSink&) = delete;
    ScopedDebugSink& operator=(const ScopedDebugSink&) = delete;

private:
    DebugSink m_previous;
};

}  // namespace platform
