// The grid window filled with the largest table of each sample model, the
// real Qt view offscreen: the controller's fill, the item model's reset, the
// view's sizes and a paint of the whole window into a pixmap. Beside it a
// plain QTableWidget given the same cells (texts and column widths) and
// painted into a pixmap of the same size, the two taking turns. Goal: the
// fill of either table well under one screen frame (16 ms).

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "editing/main_table.h"
#include "editing/ui/main_table_view.h"
#include "bench_site.h"
#include "harness.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/service_grid.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "model/ui/qt_text.h"
#include "panel/panel.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 600;

// The application lives until the benchmarks are done and ends before the
// static destructors.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_grid_view";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (application) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application = std::make_unique<QApplication>(argc, argv);
    bench::AtEnd([] { application.reset(); });
}

// Where a sample model keeps its event ring, and how full it is.
struct Sample {
    const char* model;
    std::uint32_t records;  // first record
    int capacity;
};

// The classic model counts its records in the byte below the ring (above
// 99: wrapped); the newer one keeps a wrapped flag and the next slot.
void FillRing(CPanel& panel, const Sample& sample) {
    for (int i = 0; i < sample.capacity; ++i) {
        const std::uint32_t at = sample.records + 8 * static_cast<std::uint32_t>(i);
        const std::uint8_t record[8] = {0,
                                        static_cast<std::uint8_t>(i % 60),
                                        static_cast<std::uint8_t>(i % 24),
                                        static_cast<std::uint8_t>(1 + i % 28),
                                        static_cast<std::uint8_t>(1 + i % 12),
                                        24,
                                        static_cast<std::uint8_t>(1 + i % 30),
                                        static_cast<std::uint8_t>(65 + i % 20)};
        panel.Image().Write(at, record);
    }
    if (sample.capacity == 100) {
        panel.Image().Write(sample.records - 1, {100});
    } else {
        panel.Image().Write(sample.records - 3, {1});
        panel.Image().Write(sample.records - 2, {static_cast<std::uint8_t>(sample.capacity & 0xFF)});
        panel.Image().Write(sample.records - 1, {static_cast<std::uint8_t>(sample.capacity >> 8)});
    }
    panel.LoadTablesFromImage();
}

// A sample site with a full event log, its grid window shown offscreen.
class BenchView {
public:
    explicit BenchView(const Sample& sample)
        : site((EnsureApplication(), std::string(TARV_MODELS_DIR) + "/" + sample.model + ".model")) {
        site.NewSiteFromTemplate();
        FillRing(site.context->panel(), sample);
        controller = std::make_unique<CMainTable>(site.loop, MainTableServicesOf(*site.context));
        view = std::make_unique<CMainTableView>(*controller, site.context->multiLang(), nullptr);
        view->resize(kWidth, kHeight);
        view->show();
        const auto& tabs = controller->Tabs();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].tableId == TableId::EventLog) controller->OnTabChanged(static_cast<int>(i));
        if (document().GetCurrentTableIndex() != document().GetTableIndexById(TableId::EventLog))
            throw std::runtime_error("no event log tab");
        QApplication::processEvents();
    }
    CTarvDoc& document() { return site.document(); }

    // Declared first: the grid and its window go before the site.
    bench::BenchSite site;
    std::unique_ptr<CMainTable> controller;
    std::unique_ptr<CMainTableView> view;
};

const Sample kClassic{"classic30", 0x4E0, 100};
const Sample kHarbour{"harbour64", 0x8008, 1000};

// Keeps the last painted window where TARV_SCREENSHOT_DIR says.
void KeepPicture(const QPixmap& pixmap, const std::string& name) {
    if (const char* folder = std::getenv("TARV_SCREENSHOT_DIR"))
        pixmap.save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
}

// The controller fills its grid, the view follows, the window is painted.
void ViewFill(benchmark::State& state, const Sample& sample) {
    BenchView bench(sample);
    QPixmap pixmap(bench.view->size());
    const int rows = sample.capacity + 1;
    for (auto _ : state) {
        bench.controller->FillGrid();
        QApplication::processEvents();
        bench.view->render(&pixmap);
        if (bench.controller->Grid().Rows() != rows) state.SkipWithError("the log is not whole");
    }
    KeepPicture(pixmap, std::string("grid-view-") + sample.model);
    state.counters["rows"] = rows;
}

// The same cells in a plain table widget of the same size.
void PlainFill(benchmark::State& state, const Sample& sample) {
    BenchView bench(sample);
    const GridModel& grid = bench.controller->Grid();
    const int rows = grid.Rows() - 1;
    const int cols = grid.Cols();
    QStringList headings;
    std::vector<QString> texts;
    std::vector<int> widths;
    for (int c = 0; c < cols; ++c) {
        headings << ToQString(grid.TextMatrix(0, c));
        widths.push_back(TwipsToPixels(grid.ColWidth(c), bench.view->logicalDpiX()));
        for (int r = 1; r <= rows; ++r) texts.push_back(ToQString(grid.TextMatrix(r, c)));
    }
    QTableWidget table;
    table.resize(kWidth, kHeight);
    table.show();
    QPixmap pixmap(table.size());
    for (auto _ : state) {
        table.clear();
        table.setRowCount(rows);
        table.setColumnCount(cols);
        table.setHorizontalHeaderLabels(headings);
        for (int c = 0; c < cols; ++c) {
            table.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
            for (int r = 0; r < rows; ++r)
                table.setItem(r, c, new QTableWidgetItem(texts[static_cast<std::size_t>(c * rows + r)]));
        }
        QApplication::processEvents();
        table.render(&pixmap);
    }
    KeepPicture(pixmap, std::string("plain-table-") + sample.model);
    state.counters["rows"] = rows;
}

void BM_ViewFill(benchmark::State& state) { ViewFill(state, state.range(0) ? kHarbour : kClassic); }
void BM_PlainTableWidget(benchmark::State& state) { PlainFill(state, state.range(0) ? kHarbour : kClassic); }
// 0: classic30's event log of 100 records; 1: harbour64's of 1000.
BENCHMARK(BM_ViewFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTableWidget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// All of it is this thread's work: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::MillisAtMost("classic30 event log of 100 records, view filled and painted",
                                               "BM_ViewFill/0", 16, "BM_PlainTableWidget/0")),
    bench::OnProcessorTime(bench::MillisAtMost("harbour64 event log of 1000 records, view filled and painted",
                                               "BM_ViewFill/1", 16, "BM_PlainTableWidget/1")),
});

}  // namespace
