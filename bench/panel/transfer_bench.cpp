// Full transfers of both sample models through the simulated panel on a
// line paced at 9600 baud, on virtual time, against their critical path:
// the time the same exchange needs when every frame goes the moment the
// frame it answers has arrived (or the session's prescribed pause has
// passed) and its direction of the line is free. Goal: the transfer takes
// 1.00 to 1.02 times its critical path; the line keeps exact time, so
// nothing is lost or gained to the loop's whole milliseconds. Reported per
// run: the virtual time, the critical path, all bytes' wire time, their
// ratio, and the processor time per KiB of panel memory moved.

#include <ctime>
#include <memory>

#include "harness.h"
#include "line_timeline.h"
#include "link/com_dlg.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panelsim/simulated_panel.h"
#include "platform/presenter.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"
#include "session_pauses.h"
#include "shell/context_builder.h"
#include "template_site.h"

namespace {

constexpr int kBaud = 9600;

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The program's core logged in to a simulated sample panel.
class PacedSession {
public:
    explicit PacedSession(const std::string& preset) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-transfer-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::string error;
        for (const char* stem : {"classic30", "harbour64"})
            BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", root_ / "home", 0, error);
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = root_ / "config";
        options.workingDirectory = root_ / "home";
        context = BuildAppContext(std::move(options));
        CTarvApp& app = context->app();
        app.m_models.LoadAll(root_ / "home");
        app.SetDocument(std::make_unique<CTarvDoc>());
        auto config = panelsim::PanelConfig::preset(preset);
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
        panel->attach(panelTap);
        for (int i = 0; i < 60; ++i)
            panel->logEvent(static_cast<std::uint8_t>(1 + i % 20), static_cast<std::uint8_t>('A' + i % 5));
        app.GetDocument()->SetModel(
            app.m_models.FindModel(CTarvModel::MakeKey(0, config->identity.type, config->identity.subtype)));
        app.GetDocument()->NewFromTemplate();
        CComDlg& com = context->comDlg();
        com.SetSerialPort(&port);
        com.Create();
        CPanel& session = context->panel();
        session.SetDownloadCode("5555");
        com.Connect(1);
        loop.runUntil([&] { return (session.GetSessionFlags() & CPanel::kLoggedIn) != 0; }, 60000);
    }
    ~PacedSession() {
        panel->detach();
        context->comDlg().Destroy();
        context->comDlg().SetSerialPort(nullptr);
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    bool LoggedIn() { return (context->panel().GetSessionFlags() & CPanel::kLoggedIn) != 0; }
    bool IsNewerModel() { return GetOpenModelType() >= 7; }

    // Runs the transfer (which gives the bytes of memory it moved, or a
    // negative number when it failed) and reports it against its critical path.
    template <typename Transfer>
    void Measure(benchmark::State& state, Transfer transfer) {
        double virtual_ms = 0, critical_ms = 0, wire_ms = 0, cpu_s = 0, memory_bytes = 0;
        for (auto _ : state) {
            // What the last run left on the line (its final acknowledge)
            // is no part of this one.
            loop.runUntil([&] { return timeline.Quiet(); }, 1000);
            // The run starts on a millisecond of its own, where nothing
            // arrived: its start is exactly the loop's time.
            loop.runFor(1);
            timeline.Start();
            const std::int64_t start = loop.now();
            const double cpu_start = ProcessCpuSeconds();
            const double moved = transfer();
            timeline.Stop();
            if (moved < 0) {
                state.SkipWithError("the transfer failed");
                return;
            }
            memory_bytes = moved;
            cpu_s += ProcessCpuSeconds() - cpu_start;
            virtual_ms += static_cast<double>(loop.now() - start);
            critical_ms += timeline.CriticalPath_ms(bench::SessionPauseBefore);
            wire_ms += timeline.WireTime_ms();
        }
        const double runs = static_cast<double>(state.iterations());
        state.counters["virtual_ms"] = virtual_ms / runs;
        state.counters["critical_ms"] = critical_ms / runs;
        state.counters["wire_ms"] = wire_ms / runs;
        state.counters["ratio"] = virtual_ms / critical_ms;
        state.counters["cpu_us_per_KiB"] = memory_bytes > 0 ? cpu_s * 1e6 / runs / (memory_bytes / 1024.0) : 0;
        state.counters["KiB"] = memory_bytes / 1024.0;
    }

    platform::VirtualLoop loop;
    QuietPresenter presenter;
    platform::MemoryPipe pipe{loop, kBaud};
    bench::LineTimeline timeline{kBaud};
    bench::LineTimeline::Tap programTap{timeline, bench::LineTimeline::Program, pipe.a()};
    bench::LineTimeline::Tap panelTap{timeline, bench::LineTimeline::Panel, pipe.b()};
    platform::MemorySerialPort port{programTap};
    std::unique_ptr<AppContext> context;
    std::unique_ptr<panelsim::SimulatedPanel> panel;

private:
    std::filesystem::path root_;
};

// The bytes of panel memory an upload or download moves.
double UploadBytes(PacedSession& session) {
    const CTarvModel* model = GetOpenModel();
    if (!session.IsNewerModel()) return model ? model->valueA : 0;
    std::vector<std::uint32_t> addresses;
    CTarvDoc* document = session.context->app().GetDocument();
    for (int t = 0; t < document->GetTableCount(); ++t) {
        CTableDef* table = document->GetTable(t);
        if (table->GetFlags() != 0 && table->GetKind() != 47 && !(table->GetFlags() & 0x10))
            session.context->panel().PrepareRssiUpload(table, addresses);
    }
    return static_cast<double>(addresses.size());
}

double DownloadBytes(PacedSession& session) {
    std::uint64_t bytes = 0;
    for (const auto& write : session.panel->memory().writes()) bytes += write.bytes.size();
    return static_cast<double>(bytes);
}

void BM_FullUpload(benchmark::State& state, const char* preset) {
    PacedSession session(preset);
    if (!session.LoggedIn()) {
        state.SkipWithError("no session");
        return;
    }
    CPanel& panel = session.context->panel();
    const double bytes = UploadBytes(session);
    session.Measure(state, [&] {
        session.context->app().GetDocument()->SetModifiedFlag(false);
        if (!panel.CustomizedFullUpload(2)) return -1.0;
        session.loop.runUntil([&] { return !(panel.GetSessionFlags() & CPanel::kWholeUpload); }, 3600000);
        return panel.IsUploaded() && (panel.GetSessionFlags() & CPanel::kLoggedIn) ? bytes : -1.0;
    });
}

void BM_FullDownload(benchmark::State& state, const char* preset) {
    PacedSession session(preset);
    if (!session.LoggedIn()) {
        state.SkipWithError("no session");
        return;
    }
    CPanel& panel = session.context->panel();
    panel.SetUploaded(true);
    session.Measure(state, [&] {
        session.panel->memory().clearWrites();
        if (!panel.FullDownload()) return -1.0;
        session.loop.runUntil([&] { return !(panel.GetSessionFlags() & CPanel::kBlockDownload); }, 3600000);
        const bool done = (panel.GetSessionFlags() & CPanel::kLoggedIn) != 0 &&
                          (session.IsNewerModel() || panel.BlockDownloadFinished());
        return done ? DownloadBytes(session) : -1.0;
    });
}

BENCHMARK_CAPTURE(BM_FullUpload, classic30, "classic30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullUpload, harbour64, "harbour64")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDownload, classic30, "classic30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDownload, harbour64, "harbour64")->Unit(benchmark::kMillisecond);

const bool goals = bench::AddGoals({
    bench::CounterWithin("classic30 upload, virtual time / critical path", "BM_FullUpload/classic30", "ratio", 1.00,
                         1.02),
    bench::CounterWithin("harbour64 upload, virtual time / critical path", "BM_FullUpload/harbour64", "ratio", 1.00,
                         1.02),
    bench::CounterWithin("classic30 download, virtual time / critical path", "BM_FullDownload/classic30", "ratio", 1.00,
                         1.02),
    bench::CounterWithin("harbour64 download, virtual time / critical path", "BM_FullDownload/harbour64", "ratio", 1.00,
                         1.02),
});

}  // namespace
