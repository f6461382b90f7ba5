// The site report's cost: building the report of the largest sample site
// with every table chosen, beside building the same cell texts alone (what
// any walk over the site pays), so the report's own share shows.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_site.h"
#include "harness.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "platform/text.h"
#include "shell/report_document.h"
#include "shell/site_report.h"

namespace {

class FixedPitchMeasure : public report::TextMeasure {
public:
    double TextWidth(std::string_view text, const report::FontSpec& font) const override {
        return static_cast<double>(platform::utf8Length(text)) * 10.0 * font.size_pt;
    }
};

// The largest sample site open, every table chosen for the report.
class ReportSite {
public:
    ReportSite() : site(std::string(TARV_MODELS_DIR) + "/harbour64.model") {
        site.context->app().SetDocument(std::make_unique<CTarvDoc>());
        Document().OnOpenDocument((site.root / "home" / "template" / "Harbour64.tvx").string());
        for (int index = 0; index < Document().GetTableCount(); ++index)
            theService().WriteSetting("Report", std::to_string(Document().GetTable(index)->GetId()), "1");
    }
    CTarvDoc& Document() { return site.document(); }

    bench::BenchSite site;
};

void BM_BuildReportOfLargestSite(benchmark::State& state) {
    ReportSite site;
    const auto measure = std::make_shared<FixedPitchMeasure>();
    const SiteReportSources sources = SiteReportSourcesOf(*site.site.context);
    std::size_t rows = 0;
    for (auto _ : state) {
        report::ReportDocument report(measure);
        SiteReport::Build(sources, theService().Now(), report);
        rows = 0;
        for (const auto& section : report.Sections()) rows += section.blocks.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildReportOfLargestSite)->Unit(benchmark::kMillisecond);

// The same tables' cell texts, trimmed and converted, without the report.
void BM_CellTextsOfLargestSite(benchmark::State& state) {
    ReportSite site;
    const CTarvDoc& document = site.Document();
    const CService& service = theService();
    std::vector<std::string> texts;
    for (auto _ : state) {
        texts.clear();
        for (int index = 0; index < document.GetTableCount(); ++index) {
            const CTableDef& table = *document.GetTable(index);
            if (!table.IsNavigable()) continue;
            for (int r = 0; r < table.GetRowCount(); ++r) {
                for (int c = 0; c < table.GetHeadingCount(); ++c) {
                    const int type = table.GetHeading(c)->valueType;
                    std::string text = platform::trimRight(table.GetValue(r, c));
                    if (type == FieldType::Time || type == FieldType::Date)
                        text = service.ConvertFieldValue(text, type, 0, 0);
                    texts.push_back(std::move(text));
                }
            }
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.counters["cells"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_CellTextsOfLargestSite)->Unit(benchmark::kMillisecond);

// The work is this thread's alone: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::TimeAgainst("the report of the largest sample site, against its cell texts alone",
                                              "BM_BuildReportOfLargestSite", "BM_CellTextsOfLargestSite", 3.0)),
});

}  // namespace
