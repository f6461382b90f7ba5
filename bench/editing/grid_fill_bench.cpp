// The grid fill of the largest tables of the sample models (the newer
// model's event log of 1000 decoded records and its event history of 1000
// records), side by side with making the same cell texts without the grid
// and with filling the grid with texts made before. Goals: the grid's own
// share (fill less texts) stays below the texts' cost, and the whole fill
// well under one screen frame (16 ms). This is the controller's fill with
// a stand-in text measure; the Qt view's painting is not in it.

#include <cstdlib>
#include <memory>

#include "editing/main_table.h"
#include "bench_site.h"
#include "harness.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "panel/panel.h"

namespace {

// The newer sample site with a full event log in its image, shown in a grid.
class BenchGrid {
public:
    BenchGrid() : site(std::string(TARV_MODELS_DIR) + "/harbour64.model") {
        site.NewSiteFromTemplate();
        FillEventLog();
        grid = std::make_unique<CMainTable>(site.loop, MainTableServicesOf(*site.context));
        grid->SetWindowCreated(true);
        grid->OnInitialUpdate();
    }
    CTarvDoc& document() { return site.document(); }
    CPanel& panel() { return site.context->panel(); }
    void Show(int table_id) { document().SelectTable(document().GetTableIndexById(table_id)); }

    // A wrapped ring of 1000 records at 0x8008.
    void FillEventLog() {
        CPanel& session = panel();
        for (std::uint32_t i = 0; i < 1000; ++i) {
            const std::uint32_t at = 0x8008 + 8 * i;
            const std::uint8_t record[8] = {0,
                                            static_cast<std::uint8_t>(i % 60),
                                            static_cast<std::uint8_t>(i % 24),
                                            static_cast<std::uint8_t>(1 + i % 28),
                                            static_cast<std::uint8_t>(1 + i % 12),
                                            24,
                                            static_cast<std::uint8_t>(1 + i % 64),
                                            static_cast<std::uint8_t>(65 + i % 20)};
            session.Image().Write(at, record);
        }
        session.Image().Write(0x8005, {1});
        session.Image().Write(0x8006, {0xE8});
        session.Image().Write(0x8007, {0x03});
        session.LoadTablesFromImage();
    }

    // Declared first: the grid goes before the site.
    bench::BenchSite site;
    std::unique_ptr<CMainTable> grid;
};

// The texts of a table's cells as the grid shows them, without the grid.
std::vector<std::string> CellTexts(const CTableDef& table) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(table.GetRowCount() * table.GetHeadingCount()));
    const CService& service = theService();
    const CPanel& panel = thePanel();
    for (int r = 0; r < table.GetRowCount(); ++r) {
        for (int c = 0; c < table.GetHeadingCount(); ++c) {
            std::string value = table.GetValue(r, c);
            const int type = table.GetHeading(c)->valueType;
            if (type == FieldType::Time || type == FieldType::Date)
                value = service.ConvertFieldValue(value, type, 0, 0);
            panel.FormatCellText(&table, c, r, value);
            texts.push_back(std::move(value));
        }
    }
    return texts;
}

void BM_FillEventLog(benchmark::State& state) {
    BenchGrid bench;
    bench.Show(TableId::EventLog);
    for (auto _ : state) {
        bench.grid->FillGrid();
        if (bench.grid->Grid().Rows() != 1001) state.SkipWithError("the log is not whole");
    }
}
BENCHMARK(BM_FillEventLog)->Unit(benchmark::kMillisecond);

void BM_EventLogTextsAlone(benchmark::State& state) {
    BenchGrid bench;
    bench.Show(TableId::EventLog);
    std::vector<std::string> texts;
    for (auto _ : state) {
        if (bench.panel().DecodeEventLog(texts) != 1000) state.SkipWithError("the log is not whole");
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_EventLogTextsAlone)->Unit(benchmark::kMillisecond);

void BM_FillEventHistory(benchmark::State& state) {
    BenchGrid bench;
    bench.Show(TableId::EventLog60);
    for (auto _ : state) {
        bench.grid->FillGrid();
        if (bench.grid->Grid().Rows() != 1001) state.SkipWithError("the history is not whole");
    }
}
BENCHMARK(BM_FillEventHistory)->Unit(benchmark::kMillisecond);

void BM_EventHistoryTextsAlone(benchmark::State& state) {
    BenchGrid bench;
    bench.Show(TableId::EventLog60);
    const CTableDef& table = *bench.document().GetTableById(TableId::EventLog60);
    for (auto _ : state) benchmark::DoNotOptimize(CellTexts(table).data());
}
BENCHMARK(BM_EventHistoryTextsAlone)->Unit(benchmark::kMillisecond);

// The grid's own work with the texts made: shape, cells, columns' widths.
void BM_GridWithTextsMade(benchmark::State& state) {
    BenchGrid bench;
    bench.Show(TableId::EventLog60);
    const CTableDef& table = *bench.document().GetTableById(TableId::EventLog60);
    const std::vector<std::string> texts = CellTexts(table);
    const int cols = table.GetHeadingCount();
    TableGridSurface surface;
    for (auto _ : state) {
        GridModel grid;
        grid.SetRedraw(false);
        grid.SetRows(table.GetRowCount() + 1);
        grid.SetCols(cols + 1);
        grid.SetFixedRows(1);
        for (int r = 0; r < table.GetRowCount(); ++r)
            for (int c = 0; c < cols; ++c) grid.SetTextMatrix(r + 1, c, texts[static_cast<std::size_t>(r * cols + c)]);
        GridTableLayout layout;
        layout.measuredRowsBelowHeading = 64;
        DrawGrid(grid, 0, false, 0, 0, surface.width_px, 0, kGridFitLastFills, &surface, &table, &layout);
        grid.SetRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
}
BENCHMARK(BM_GridWithTextsMade)->Unit(benchmark::kMillisecond);

// The work is this thread's alone: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::MillisAtMost("event log of 1000 records, controller fill", "BM_FillEventLog", 16)),
    bench::OnProcessorTime(bench::TimeAgainst("event log, controller fill against its texts alone", "BM_FillEventLog",
                                              "BM_EventLogTextsAlone", 2.0)),
    bench::OnProcessorTime(
        bench::MillisAtMost("event history of 1000 records, controller fill", "BM_FillEventHistory", 16)),
    bench::OnProcessorTime(bench::TimeAgainst("event history, controller fill against its texts alone",
                                              "BM_FillEventHistory", "BM_EventHistoryTextsAlone", 2.0)),
});

}  // namespace
