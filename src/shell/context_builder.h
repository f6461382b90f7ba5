#pragma once
// Builds an application context: every one of the program's objects, in
// the fixed order the subsystems rely on, wired to each other and handed to
// the registry, which destroys them in reverse. The start-up, the tests and
// the tools all build their contexts here.

#include <filesystem>
#include <memory>

#include "registry/app_context.h"

namespace platform {
class Loop;
class Presenter;
class SerialPort;
}  // namespace platform

struct ContextOptions {
    platform::Loop* loop = nullptr;            // required
    platform::Presenter* presenter = nullptr;  // required
    // Root of the per-user configuration ($XDG_CONFIG_HOME, else ~/.config).
    std::filesystem::path configRoot;
    // Root of the per-user data ($XDG_DATA_HOME, else ~/.local/share): what
    // a run writes goes below it, never into the home folder.
    std::filesystem::path dataRoot;
    // The working directory that becomes the home folder (default: the
    // current directory).
    std::filesystem::path workingDirectory;
    // Open the profile at once (the first start-up step).
    bool openProfile = true;
    // The serial port of the communications window (default: a termios
    // port on the loop, owned by the context).
    platform::SerialPort* serialPort = nullptr;
};

// The new context is the current one until it is destroyed. Aborts without
// a loop or a presenter.
std::unique_ptr<AppContext> BuildAppContext(ContextOptions options);

std::filesystem::path DefaultConfigRoot();
