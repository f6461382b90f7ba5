// A full upload of both sample models through the modem emulator, the
// program's line paced at 9600 baud, on virtual time. The dial dialog
// connects and logs in first (PSTN direct, the double call); that dialling
// and connect time is counted apart and not measured. Goal: the upload
// takes 1.00 to 1.02 times its critical path (the same exchange with every
// frame sent the moment the frame it answers arrived, or the session's
// prescribed pause passed, and its direction of the line is free).
// Reported per run: the virtual time, the critical path, all bytes' wire
// time, their ratio, and the connect time once.

#include <filesystem>
#include <memory>

#include "harness.h"
#include "line_timeline.h"
#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "platform/presenter.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"
#include "registry/link_types.h"
#include "session_pauses.h"
#include "shell/context_builder.h"
#include "template_site.h"

namespace {

constexpr int kBaud = 9600;
constexpr const char* kPanelNumber = "5550100";

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// The program's core dialled in through the modem to a simulated panel.
class ModemSession {
public:
    explicit ModemSession(const std::string& preset) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-modem-XXXXXX").string();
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
        panelsim::ModemConfig modem_config;
        modem_config.panelNumber = kPanelNumber;
        modem = std::make_unique<panelsim::ModemEmulator>(loop, modem_config);
        modem->attachDte(modemTap);
        modem->connectPanel(*panel);
        CTarvDoc* document = app.GetDocument();
        document->SetModel(
            app.m_models.FindModel(CTarvModel::MakeKey(0, config->identity.type, config->identity.subtype)));
        document->NewFromTemplate();
        if (CTableDef* account = document->GetTableById(0))
            account->SetValue(0, document->GetModel()->GetPrimaryPhoneField(), kPanelNumber);
        context->service().WriteSetting(comm_settings::WorkingModeSection(0), "Mode", std::to_string(PSTN_Direct));
        CComDlg& com = context->comDlg();
        com.SetSerialPort(&port);
        com.Create();
        CPanel& session = context->panel();
        session.SetSiteBinding(0);
        session.SetDownloadCode("5555");
        const std::int64_t start = loop.now();
        com.Connect(1);
        connect_ms = static_cast<double>(loop.now() - start);
    }
    ~ModemSession() {
        modem.reset();
        panel.reset();
        context->comDlg().Destroy();
        context->comDlg().SetSerialPort(nullptr);
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    bool LoggedIn() {
        return context->comDlg().connectionState == kModemDataLine &&
               (context->panel().GetSessionFlags() & CPanel::kLoggedIn) != 0;
    }

    platform::VirtualLoop loop;
    QuietPresenter presenter;
    platform::MemoryPipe pipe{loop, kBaud};
    bench::LineTimeline timeline{kBaud};
    bench::LineTimeline::Tap programTap{timeline, bench::LineTimeline::Program, pipe.a()};
    bench::LineTimeline::Tap modemTap{timeline, bench::LineTimeline::Panel, pipe.b()};
    platform::MemorySerialPort port{programTap};
    std::unique_ptr<AppContext> context;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    std::unique_ptr<panelsim::ModemEmulator> modem;
    double connect_ms = 0;

private:
    std::filesystem::path root_;
};

void BM_ModemFullUpload(benchmark::State& state, const char* preset) {
    ModemSession session(preset);
    if (!session.LoggedIn()) {
        state.SkipWithError("the modem did not connect");
        return;
    }
    CPanel& panel = session.context->panel();
    double virtual_ms = 0, critical_ms = 0, wire_ms = 0;
    for (auto _ : state) {
        // What the last run left on the line (its final acknowledge) is no
        // part of this one.
        session.loop.runUntil([&] { return session.timeline.Quiet(); }, 1000);
        // The run starts on a millisecond of its own, where nothing arrived:
        // its start is exactly the loop's time.
        session.loop.runFor(1);
        session.timeline.Start();
        const std::int64_t start = session.loop.now();
        session.context->app().GetDocument()->SetModifiedFlag(false);
        if (!panel.CustomizedFullUpload(2)) {
            state.SkipWithError("the upload did not start");
            return;
        }
        session.loop.runUntil([&] { return !(panel.GetSessionFlags() & CPanel::kWholeUpload); }, 3600000);
        session.timeline.Stop();
        if (!panel.IsUploaded() || !(panel.GetSessionFlags() & CPanel::kLoggedIn)) {
            state.SkipWithError("the upload failed");
            return;
        }
        virtual_ms += static_cast<double>(session.loop.now() - start);
        critical_ms += session.timeline.CriticalPath_ms(bench::SessionPauseBefore);
        wire_ms += session.timeline.WireTime_ms();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["virtual_ms"] = virtual_ms / runs;
    state.counters["critical_ms"] = critical_ms / runs;
    state.counters["wire_ms"] = wire_ms / runs;
    state.counters["ratio"] = virtual_ms / critical_ms;
    state.counters["connect_ms"] = session.connect_ms;
}

BENCHMARK_CAPTURE(BM_ModemFullUpload, classic30, "classic30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModemFullUpload, harbour64, "harbour64")->Unit(benchmark::kMillisecond);

const bool goals = bench::AddGoals({
    bench::CounterWithin("classic30 upload by modem, virtual time / critical path", "BM_ModemFullUpload/classic30",
                         "ratio", 1.00, 1.02),
    bench::CounterWithin("harbour64 upload by modem, virtual time / critical path", "BM_ModemFullUpload/harbour64",
                         "ratio", 1.00, 1.02),
});

}  // namespace
