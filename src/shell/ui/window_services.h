#pragma once
// What the main window and the dialogs it opens need of the program, handed
// to them by the start-up in place of reaching the program's objects: the
// shared services (texts, message boxes, the profile), the application's
// state (the operator, the open site, the status icon), the guide and the
// program's clock.

#include <ctime>
#include <functional>

#include "model/app_services.h"

class AppContext;
class CPanel;
class CTarvApp;
namespace platform {
class Presenter;
}

struct WindowServices {
    AppServices services;
    CTarvApp& app;
    std::function<void()> showHelp;    // the guide's contents (F1, Help)
    std::function<std::time_t()> now;  // the program's clock, as reports date themselves
    std::function<bool()> is24HourClock;  // how the operator's dates are written
    // The panel session and the message boxes the factory tools' windows use.
    CPanel* panel = nullptr;
    platform::Presenter* presenter = nullptr;
};

// The services of a context's objects (the start-up's and the tests' composition).
WindowServices WindowServicesOf(AppContext& context);
