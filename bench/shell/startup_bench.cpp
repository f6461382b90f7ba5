// The program's start-up with the sample models, from an empty program to
// its main window shown, and opening a site with its tree filled, each
// beside the plain read of the same files: what is left is the program's
// own share.

#include <stdlib.h>

#include <QApplication>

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
    // Every file the start reads from the home folder.
    std::vector<std::filesystem::path> HomeFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "home"))
            if (entry.is_regular_file()) files.push_back(entry.path());
        return files;
    }
    std::filesystem::path Site() const { return root / "home" / "template" / "Harbour64.tvx"; }

    std::filesystem::path root;
};

Installation& TheInstallation() {
    static Installation installation;
    return installation;
}

void BM_StartToMainWindow(benchmark::State& state) {
    Application();
    Installation& installation = TheInstallation();
    for (auto _ : state) {
        auto program = StartTarv(installation.Options(), {.askLogin = false});
        if (!program) {
            state.SkipWithError("the start ended");
            return;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(program.get());
    }
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond);

void BM_ReadStartupFiles(benchmark::State& state) {
    const auto files = TheInstallation().HomeFiles();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& file : files) bytes += platform::readFile(file, 64 << 20).value_or(std::string()).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadStartupFiles)->Unit(benchmark::kMillisecond);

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

// Started inside one process with Qt warm, the start says little about a
// real one: its goal waits for the start timed in a child process.
const bool goals = bench::AddGoals({
    bench::Unjudged(bench::TimeAgainst("start to the main window, against reading its files", "BM_StartToMainWindow",
                                       "BM_ReadStartupFiles", 0),
                    "a warm start in one process"),
    bench::Unjudged(bench::TimeAgainst("opening the largest sample site, against reading it", "BM_OpenSiteWithTree",
                                       "BM_ReadSiteFile", 0),
                    "a figure, reported"),
});

}  // namespace
