// The program's start-up with the sample models: a child process from its
// launch to the main window's first paint (offscreen, and under Xvfb when
// it is installed), with its peak resident memory, beside a bare Qt Widgets
// program doing the same (a main window with a menu, a toolbar and a label,
// ended after its first paint). Goal: within 1.3 times the bare program.
// TARV_STARTUP_BASELINE_CHILD may name the same child built from another
// commit: it is then started by turns with this one, as a figure.
// And opening a site with its tree filled, beside the plain read of the
// file, as a figure.

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "link/com_dlg.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "platform/poll_loop.h"
#include "platform/presenter.h"
#include "registry/link_types.h"
#include "shell/context_builder.h"
#include "shell/ui/tarv_startup.h"
#include "template_site.h"

namespace {

// The application lives until the benchmarks are done, as a program's does,
// and ends before the static destructors, where Qt's own globals may be gone.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!application) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application = std::make_unique<QApplication>(argc, argv);
        bench::AtEnd([] { application.reset(); });
    }
    return *application;
}

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// A home folder with both sample models and a profile whose link is set, so
// that the start asks nothing.
class Installation {
public:
    Installation() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::string error;
        for (const char* stem : {"classic30", "harbour64"})
            if (!BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", root / "home", 0, error))
                throw std::runtime_error(error);
        platform::PollLoop loop;
        QuietPresenter presenter;
        ContextOptions options = Options();
        options.loop = &loop;
        options.presenter = &presenter;
        const auto context = BuildAppContext(std::move(options));
        context->comDlg().SetWorkingMode(Serial);
        context->service().WriteSetting("Identification", "Version", CService::GetProductVersion());
    }
    ~Installation() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ContextOptions Options() const {
        ContextOptions options;
        options.configRoot = root / "config";
        options.workingDirectory = root / "home";
        return options;
    }
    std::filesystem::path Site() const { return root / "home" / "template" / "Harbour64.tvx"; }

    std::filesystem::path root;
};

Installation& TheInstallation() {
    static Installation installation;
    return installation;
}

extern "C" char** environ;

// One Xvfb server for the runs under X, started at its first use and ended
// with the benchmarks; empty when it cannot start.
const std::string& XvfbDisplay() {
    static std::string display = [] {
        int fds[2];
        if (::pipe(fds) != 0) return std::string();
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const bool started = ::posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) == 0;
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (started && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!started) return std::string();
        bench::AtEnd([pid] {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        });
        return number.empty() ? std::string() : ":" + number;
    }();
    return display;
}

bool XvfbInstalled() { return ::access("/usr/bin/Xvfb", X_OK) == 0; }

// Launches a child program and times it to the first paint of its main
// window, which it reports on a pipe with its peak resident memory so far.
void TimeChildStart(benchmark::State& state, const char* program, const std::vector<std::string>& args, bool xvfb) {
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** item = environ; *item; ++item) {
        const std::string text = *item;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0)
            asan = text + ":";
        else if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("DISPLAY=", 0) != 0 &&
                 text.rfind("TARV_BENCH_PAINT_FD=", 0) != 0)
            env.push_back(text);
    }
    // In a sanitized build the X platform's D-Bus library leaves a block
    // behind at the end; the children's status must tell only their start.
    env.push_back(asan + "detect_leaks=0");
    if (xvfb) {
        if (XvfbDisplay().empty()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + XvfbDisplay());
    } else {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    double peak_kib = 0;
    double child_cpu_s = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::vector<std::string> child_env = env;
        child_env.push_back("TARV_BENCH_PAINT_FD=" + std::to_string(fds[1]));
        std::vector<char*> argv, envp;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (std::string& item : child_env) envp.push_back(item.data());
        envp.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), envp.data());
        ::close(fds[1]);
        // The line comes in one write at the first paint.
        char line[32] = {};
        const bool painted = spawned == 0 && ::read(fds[0], line, sizeof line - 1) > 0;
        const auto painted_at = std::chrono::steady_clock::now();
        ::close(fds[0]);
        int status = 0;
        rusage usage{};
        if (spawned == 0) ::wait4(pid, &status, 0, &usage);
        if (!painted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not paint its window and end well");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(painted_at - start).count());
        peak_kib = std::max(peak_kib, std::atof(line));
        child_cpu_s += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["peak_rss_MiB"] = peak_kib / 1024;
    // The child's own processor time, start to exit: under a heavy load it
    // moves less than the time to the paint, which includes the waits.
    if (state.iterations() > 0)
        state.counters["child_cpu_ms"] = child_cpu_s * 1000 / static_cast<double>(state.iterations());
}

void TarvStart(benchmark::State& state, bool xvfb) {
    Installation& installation = TheInstallation();
    TimeChildStart(state, TARV_STARTUP_CHILD,
                   {(installation.root / "home").string(), (installation.root / "config").string()}, xvfb);
}
void BareQtStart(benchmark::State& state, bool xvfb) { TimeChildStart(state, BARE_STARTUP_CHILD, {}, xvfb); }

// Another build's child, or null.
const char* BaselineChild() {
    const char* path = std::getenv("TARV_STARTUP_BASELINE_CHILD");
    return path && ::access(path, X_OK) == 0 ? path : nullptr;
}
void BaselineTarvStart(benchmark::State& state, bool xvfb) {
    Installation& installation = TheInstallation();
    TimeChildStart(state, BaselineChild(),
                   {(installation.root / "home").string(), (installation.root / "config").string()}, xvfb);
}

const bool starts = [] {
    for (const bool xvfb : {false, true}) {
        if (xvfb && !XvfbInstalled()) continue;
        const std::string where = xvfb ? "Xvfb" : "Offscreen";
        benchmark::RegisterBenchmark(("TarvStart" + where).c_str(), TarvStart, xvfb)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BareQtStart" + where).c_str(), BareQtStart, xvfb)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        bench::AddGoals({bench::TimeAgainst("start to the first painted main window, " + where, "TarvStart" + where,
                                            "BareQtStart" + where, 1.3)});
        if (!BaselineChild()) continue;
        benchmark::RegisterBenchmark(("BaselineTarvStart" + where).c_str(), BaselineTarvStart, xvfb)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        bench::AddGoals({bench::Unjudged(bench::TimeAgainst("start against the baseline build, " + where,
                                                            "TarvStart" + where, "BaselineTarvStart" + where, 0),
                                         "a figure, reported")});
    }
    return true;
}();

void BM_OpenSiteWithTree(benchmark::State& state) {
    Application();
    Installation& installation = TheInstallation();
    auto program = StartTarv(installation.Options(), {.askLogin = false});
    if (!program) {
        state.SkipWithError("the start ended");
        return;
    }
    theService().EnableMessageBoxes(false);
    const std::string site = installation.Site().string();
    for (auto _ : state) {
        if (!theApp().GetDocument()->OnOpenDocument(site)) {
            state.SkipWithError("the site did not open");
            return;
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenSiteWithTree)->Unit(benchmark::kMillisecond);

void BM_ReadSiteFile(benchmark::State& state) {
    const auto site = TheInstallation().Site();
    for (auto _ : state) benchmark::DoNotOptimize(platform::readFile(site, 64 << 20));
}
BENCHMARK(BM_ReadSiteFile)->Unit(benchmark::kMillisecond);

const bool goals = bench::AddGoals({
    bench::Unjudged(bench::TimeAgainst("opening the largest sample site, against reading it", "BM_OpenSiteWithTree",
                                       "BM_ReadSiteFile", 0),
                    "a figure, reported"),
});

}  // namespace
