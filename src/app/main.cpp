// The program: finds its home folder, runs the start-up and the main
// window's loop, and ends with the start-up's exit status when a step ended
// it (with the reason on standard error as well as in the box, where
// there is a screen to show it on).

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/service.h"
#include "platform/presenter.h"
#include "platform/program_file.h"
#include "platform/runtime_folder.h"
#include "shell/home_folder.h"
#include "shell/program_arguments.h"
#include "shell/ui/tarv_startup.h"

namespace {

bool Given(const std::vector<std::string>& arguments, std::initializer_list<const char*> names) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        for (const char* name : names)
            if (argument == name) return true;
    }
    return false;
}

bool SetInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Where Qt would look for a screen and find none, say so rather than let
// the toolkit abort: why there is no display, or nothing when there is one.
std::string MissingDisplay(const std::vector<std::string>& arguments) {
    std::string platform = SetInEnvironment("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-platform") platform = arguments[i + 1];
    if (platform.rfind("xcb", 0) == 0) return SetInEnvironment("DISPLAY") ? "" : "the xcb platform needs DISPLAY";
    if (platform.rfind("wayland", 0) == 0)
        return SetInEnvironment("WAYLAND_DISPLAY") ? "" : "the wayland platform needs WAYLAND_DISPLAY";
    if (!platform.empty()) return "";  // offscreen, vnc, ...: no display needed
    if (SetInEnvironment("DISPLAY") || SetInEnvironment("WAYLAND_DISPLAY")) return "";
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// On a platform that shows nothing nobody can answer a window: the start
// must end by itself rather than wait on a box for ever.
bool NobodySeesTheWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

QtMessageHandler previousHandler = nullptr;

// While the toolkit starts, a fatal message (no display to connect to) ends
// the program with status 1 instead of an abort.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tarv: cannot show windows: %s\n", message.toLocal8Bit().constData());
        std::_Exit(1);
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> given(argv + 1, argv + argc);
    if (Given(given, {"--help", "-h"})) {
        std::fputs(ProgramArguments::Usage().c_str(), stdout);
        return 0;
    }
    if (Given(given, {"--version"})) {
        std::printf("tarv %s\n", CService::GetProductVersion().c_str());
        return 0;
    }
    if (const std::string missing = MissingDisplay(given); !missing.empty()) {
        std::fprintf(stderr, "tarv: no display to show the windows on (%s)\n", missing.c_str());
        return 1;
    }
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    const bool headless = NobodySeesTheWindows();

    // The toolkit took its own options out of argv.
    const ProgramArguments arguments = ProgramArguments::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "tarv: %s\n%s", arguments.error.c_str(), ProgramArguments::Usage().c_str());
        return 2;
    }
    const HomeFolder home = FindHomeFolder(arguments.home, platform::programFile());
    if (home.folder.empty()) {
        std::fprintf(stderr, "tarv: %s\n", home.error.c_str());
        if (!headless) {
            platform::QtPresenter presenter;
            presenter.showMessage({"Error:\n\nNo home folder: " + home.error, "Keyvane Setwright",
                                   platform::mb::Ok | platform::mb::IconError});
        }
        return 1;
    }
    ContextOptions options;
    options.workingDirectory = home.folder;
    StartupOptions steps;
    steps.commandLine = arguments.commandLine;
    steps.headless = headless;
    steps.searchPorts = !headless;
    // Where copies of the program meet; without one the start ends when it
    // registers its instance.
    auto runtime = platform::runtimeFolder("tarv", &steps.runtimeFolderError);
    steps.runtimeFolder = runtime ? *runtime : std::filesystem::path();
    auto program = RunTarvStartup(std::move(options), std::move(steps));
    if (program->result.outcome != StartupResult::Outcome::Running) {
        if (!program->result.message.empty()) std::fprintf(stderr, "tarv: %s\n", program->result.message.c_str());
        const int status = program->result.exitStatus;
        program.reset();
        return status;
    }
    const int result = application.exec();
    // A command-line run that could not work ends badly once it has closed.
    const int status = result != 0 ? result : program->result.exitStatus;
    if (status != 0 && !program->result.message.empty())
        std::fprintf(stderr, "tarv: %s\n", program->result.message.c_str());
    program.reset();  // the windows, the shutdown, then the context, all before the toolkit
    return status;
}
