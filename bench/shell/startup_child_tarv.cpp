// The program started as main() starts it, in the home and configuration
// folders the start-up benchmark gives (argv[1], argv[2]), ending after the
// main window's first paint. Nobody logs in: the login window is no part of
// the main window's start.

#include <cstdio>

#include "first_paint_probe.h"
#include "shell/ui/main_frame_view.h"
#include "shell/ui/tarv_startup.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <home folder> <configuration folder>\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    FirstPaintProbe probe([](QWidget* top) { return dynamic_cast<CMainFrameView*>(top) != nullptr; });
    ContextOptions options;
    options.workingDirectory = argv[1];
    options.configRoot = argv[2];
    StartupOptions steps;
    steps.askLogin = false;
    const QString platform = QGuiApplication::platformName();
    steps.headless = platform == "offscreen" || platform == "minimal";
    auto program = RunTarvStartup(std::move(options), std::move(steps));
    if (program->result.outcome != StartupResult::Outcome::Running) {
        std::fprintf(stderr, "the start ended: %s\n", program->result.message.c_str());
        return 1;
    }
    const int status = application.exec();
    program.reset();
    return status;
}
