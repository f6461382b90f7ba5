// The site model's speed and size goals: a catalogue of 200 model files
// loads in under 50 ms; the largest sample site opens (tables built, image
// read, cells refreshed) and saves in under 20 ms each; and what one open
// site costs in memory. Beside each, the plain reading or writing of the
// same files, so the model's own share shows.

#include <malloc.h>

#include <cstdlib>
#include <memory>

#include "harness.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "model_description.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "shell/context_builder.h"
#include "template_site.h"

namespace {

int CatalogueSize() { return bench::Size(200, 5); }

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// A home folder with the sample models, and a context to work in.
class BenchSite {
public:
    BenchSite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "home");
        std::string error;
        for (const char* stem : {"classic30", "harbour64"})
            if (!BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", root / "home", 0, error))
                std::fprintf(stderr, "%s\n", error.c_str());
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = root / "config";
        options.workingDirectory = root / "home";
        context = BuildAppContext(std::move(options));
        context->app().m_models.LoadAll(root / "home");
        context->app().SetDocument(std::make_unique<CTarvDoc>());
    }
    ~BenchSite() {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    CTarvDoc& Document() { return *context->app().GetDocument(); }
    std::string LargestTemplate() const { return (root / "home" / "template" / "Harbour64.tvx").string(); }

    std::filesystem::path root;
    platform::VirtualLoop loop;
    QuietPresenter presenter;
    std::unique_ptr<AppContext> context;
};

// A folder of 200 model files (5 in a smoke run).
std::filesystem::path WriteCatalogue(const BenchSite& site) {
    const auto folder = site.root / "catalogue";
    std::filesystem::create_directories(folder);
    ModelDescription model;
    std::string error;
    ParseModelDescription(platform::readFile(std::string(TARV_MODELS_DIR) + "/harbour64.model").value_or(""), model,
                          error);
    for (int i = 0; i < CatalogueSize(); ++i) {
        model.subtype = static_cast<std::uint8_t>(i);
        model.family = static_cast<std::uint32_t>(i / 256);
        platform::writeFileAtomic(folder / ("model" + std::to_string(i) + ".tdf"), WriteModelFile(model, 8));
    }
    return folder;
}

void BM_LoadCatalogueOf200Models(benchmark::State& state) {
    BenchSite site;
    const auto folder = WriteCatalogue(site);
    for (auto _ : state) {
        CTarvModels models;
        models.LoadAll(folder);
        if (models.GetCount() != CatalogueSize()) state.SkipWithError("not every model loaded");
        benchmark::DoNotOptimize(models.GetCount());
    }
}
BENCHMARK(BM_LoadCatalogueOf200Models)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogueFiles(benchmark::State& state) {
    BenchSite site;
    const auto folder = WriteCatalogue(site);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            bytes += platform::readFile(entry.path(), 64 << 20).value_or(std::string()).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadCatalogueFiles)->Unit(benchmark::kMillisecond);

void BM_OpenLargestSampleSite(benchmark::State& state) {
    BenchSite site;
    const std::string path = site.LargestTemplate();
    for (auto _ : state) {
        if (!site.Document().OnOpenDocument(path)) state.SkipWithError("the site did not open");
    }
    state.counters["tables"] = site.Document().GetTableCount();
}
BENCHMARK(BM_OpenLargestSampleSite)->Unit(benchmark::kMillisecond);

void BM_SaveLargestSampleSite(benchmark::State& state) {
    BenchSite site;
    site.Document().OnOpenDocument(site.LargestTemplate());
    const std::string target = (site.root / "saved.tvx").string();
    for (auto _ : state) {
        if (!site.Document().OnSaveDocument(target)) state.SkipWithError("the site was not saved");
    }
}
BENCHMARK(BM_SaveLargestSampleSite)->Unit(benchmark::kMillisecond);

void BM_ReadSiteFile(benchmark::State& state) {
    BenchSite site;
    const std::string path = site.LargestTemplate();
    for (auto _ : state) benchmark::DoNotOptimize(platform::readFile(path, 64 << 20));
}
BENCHMARK(BM_ReadSiteFile)->Unit(benchmark::kMillisecond);

// The same bytes the save writes, written the same safe way.
void BM_WriteSiteBytes(benchmark::State& state) {
    BenchSite site;
    site.Document().OnOpenDocument(site.LargestTemplate());
    const std::string target = (site.root / "saved.tvx").string();
    site.Document().OnSaveDocument(target);
    const std::string bytes = platform::readFile(target, 64 << 20).value_or(std::string());
    for (auto _ : state) {
        if (!platform::writeFileAtomic(target, bytes)) state.SkipWithError("the file was not written");
    }
}
BENCHMARK(BM_WriteSiteBytes)->Unit(benchmark::kMillisecond);

// Heap bytes one open site holds beyond an empty document: its tables,
// columns, rows and cell texts (the memory image belongs to the panel
// session and is counted apart).
void BM_MemoryPerOpenSite(benchmark::State& state) {
    BenchSite site;
    for (auto _ : state) {
        site.context->app().SetDocument(std::make_unique<CTarvDoc>());
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        site.Document().OnOpenDocument(site.LargestTemplate());
        const std::size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_site"] = static_cast<double>(after - before);
    }
    state.counters["image_bytes"] = 0x3FFFE;
}
BENCHMARK(BM_MemoryPerOpenSite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The work is this thread's alone: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::MillisAtMost("a catalogue of 200 models loads", "BM_LoadCatalogueOf200Models", 50,
                                               "BM_ReadCatalogueFiles")),
    bench::OnProcessorTime(
        bench::MillisAtMost("the largest sample site opens", "BM_OpenLargestSampleSite", 20, "BM_ReadSiteFile")),
    bench::OnProcessorTime(
        bench::MillisAtMost("the largest sample site saves", "BM_SaveLargestSampleSite", 20, "BM_WriteSiteBytes")),
    bench::Unjudged(
        bench::CounterWithin("heap bytes one open site holds", "BM_MemoryPerOpenSite", "bytes_per_site", 0, 0),
        "a size, reported"),
});

}  // namespace
