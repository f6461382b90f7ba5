// A report of 100,000 rows: written into the sheet the way the report
// blocks write a table, and exported in each format.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "unattended/report_export.h"
#include "unattended/report_sheet_writer.h"

namespace {

constexpr int kRows = 100000;

// Gives one flat list, three cells to a row and row after row, in the order of the table's
// headings.
std::vector<std::string> PeriodicRows() {
    std::vector<std::string> cells;
    cells.reserve(kRows * 3);
    for (int i = 0; i < kRows; ++i) {
        cells.push_back("'" + std::to_string(100000 + i));
        // The day runs from 10 to 27 and starts again: row 17 gets 27 and row 18 gets 10. It
        // therefore has two digits and exists in March.
        cells.push_back("'2024-03-" + std::to_string(10 + i % 18) + " 04:15:00");
        // Rows whose number divides by 7, row 0 among them, get the problem text: 14,286 of the
        // 100,000.
        cells.push_back(i % 7 ? "Control Panel OK" : "Low battery | zone 3");
    }
    return cells;
}

// Three headings go with three cells to a row, so a change to the columns must be made here and in
// PeriodicRows together.
reports::ReportSheet PeriodicReport(const std::vector<std::string>& cells) {
    reports::ReportSheet sheet;
    reports::ReportSheetWriter writer(sheet);
    writer.StartReport();
    writer.WriteTitleLine("Report Date:01/02/2024,Report Time:10:30", 10, true, false);
    writer.WriteTitleLine("Periodic Check Report", 13, true, true);
    writer.WriteTitleLine("Periodic check session failed", 12, false, true);
    writer.WriteTable({"Account", "Perioidc Time", "Status"}, cells);
    return sheet;
}

void BM_WriteTable(benchmark::State& state) {
    // The cells are made once outside the loop, so the time covers building the sheet and not
    // making the texts.
    const std::vector<std::string> cells = PeriodicRows();
    for (auto _ : state) benchmark::DoNotOptimize(PeriodicReport(cells).RowCount());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
    // The argument is the enum value as a number, as registered in the Arg list below.
    const auto format = static_cast<reports::ExportFormat>(state.range(0));
    const reports::ReportSheet sheet = PeriodicReport(PeriodicRows());
    std::string folder = (std::filesystem::temp_directory_path() / "tarv-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto file = std::filesystem::path(folder) / std::string(reports::ExportFileName(format));
    // Each round exports the same sheet to the same path, so one file is left to measure
    // afterwards.
    for (auto _ : state) {
        std::string error;
        if (!reports::ExportSheet(sheet, format, file, &error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // If the size cannot be read, the error code makes the label say 0 KiB instead of throwing.
    // Otherwise the size is rounded down to whole KiB.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    state.SetLabel(std::string(reports::ExportFileName(format)) + ", " + std::to_string(ec ? 0 : size / 1024) + " KiB");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Export)
    ->Arg(static_cast<int>(reports::ExportFormat::Excel))
    ->Arg(static_cast<int>(reports::ExportFormat::Word))
    ->Arg(static_cast<int>(reports::ExportFormat::Html))
    ->Unit(benchmark::kMillisecond);

}  // namespace
