#include "shell/site_report.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <vector>

#include "editing/grid_display_text.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/profile_settings.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/texts.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "shell/user.h"

using report::ColumnFormat;
using report::FontRole;
using report::ReportDocument;

SiteReportSources SiteReportSourcesOf(AppContext& context) {
    CService& service = context.service();
    return SiteReportSources{context.multiLang(), service, service, context.panel(), context.app()};
}

struct SiteReport::Labels {
    std::string description;
    std::string value;
    char cellAlign = report::kLeft;
};

namespace {

constexpr int kEventLogTextsPerRecord = 6;
// The column of the zone-names table that holds the names.
constexpr int kZoneNameColumn = 2;
// Columns whose value is the zone name of their row.
constexpr std::uint32_t kZoneNameColumnKind = 2;

bool IsHiddenColumn(const CTblHeading& column) {
    return column.valueType == FieldType::Hidden || column.valueType == FieldType::KeptInImage;
}

// The columns a report shows, in column order. Hidden columns usually come
// last, but one among the others is left out as well.
std::vector<int> VisibleColumns(const CTableDef& table) {
    std::vector<int> visible;
    for (int c = 0; c < table.GetHeadingCount(); ++c)
        if (!IsHiddenColumn(*table.GetHeading(c))) visible.push_back(c);
    return visible;
}

// A cell prints as the grid shows it (times and dates in the panel's
// format, options by their text, dial marks in the operator's form).
std::string Printable(const SiteReportSources& sources, const CTableDef& table, int row, int column) {
    return GridDisplayText(table, row, column, sources.fields, sources.panel);
}

// A cell of a table of records as printed. A zone-name column shows the
// name its row has in the zone-names table, without writing it there.
std::string RecordCellText(const SiteReportSources& sources, const CTarvDoc& document, const CTableDef& table, int row,
                           int column) {
    if (table.GetHeading(column)->kindFlags == kZoneNameColumnKind) {
        const CTableDef* names = document.GetTableById(TableId::ZoneNames);
        if (names && row < names->GetRowCount()) return platform::trimRight(names->GetValue(row, kZoneNameColumn));
    }
    return platform::trimRight(Printable(sources, table, row, column));
}

// The decoded records of the event-log table, six texts each. The decoder
// reads the table shown in the grid, so the event log is made current for
// the moment and the document's current table and position put back.
std::vector<std::string> DecodeEventLog(const CPanel& panel, CTarvDoc& document) {
    std::vector<std::string> texts;
    const int index = document.GetTableIndexById(TableId::EventLog);
    if (index < 0) return texts;
    const int kept_index = document.GetCurrentTableIndex();
    const int kept_position = document.m_orderPosition;
    document.SelectTable(index);
    panel.DecodeEventLog(texts);
    document.SelectTable(kept_index);
    document.m_orderPosition = kept_position;
    texts.resize(texts.size() / kEventLogTextsPerRecord * kEventLogTextsPerRecord);
    return texts;
}

// The rows of the event log, the last decoded record first and numbered 1;
// each record's own number (its first text) is left out.
std::vector<std::vector<std::string>> EventLogRows(const std::vector<std::string>& texts, std::size_t column_count) {
    std::vector<std::vector<std::string>> rows;
    const std::size_t records = texts.size() / kEventLogTextsPerRecord;
    for (std::size_t k = records; k-- > 0;) {
        std::vector<std::string> cells{std::to_string(records - k)};
        for (std::size_t i = 1; i < kEventLogTextsPerRecord; ++i)
            cells.push_back(texts[k * kEventLogTextsPerRecord + i]);
        cells.resize(column_count);
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace

bool SiteReport::IsChosen(const ProfileSettings& settings, int table_id) {
    return platform::parseLeadingInt(settings.GetSetting(kReportSection, std::to_string(table_id), "0")) != 0;
}

std::string SiteReport::PageLabel(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return std::string(blank == std::string_view::npos ? text : text.substr(0, blank));
}

std::string SiteReport::FormatMoment(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return {};
    char shown[256] = {};
    if (locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
        const std::string pattern = std::string(nl_langinfo_l(D_FMT, user)) + " " + nl_langinfo_l(T_FMT, user);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the pattern is the locale's own
        strftime_l(shown, sizeof shown, pattern.c_str(), &local, user);
#pragma GCC diagnostic pop
        freelocale(user);
    } else {
        std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &local);
    }
    return shown;
}

void SiteReport::Build(const SiteReportSources& sources, std::time_t moment, ReportDocument& output) {
    const ::Texts& lang = sources.texts;
    output.SetRightToLeft(lang.IsRightToLeft());
    output.SetFontSpec(FontRole::Header, {"Arial", true, 10.0});
    output.SetFontSpec(FontRole::Text, {"Arial", false, 10.0});
    output.SetFontSpec(FontRole::Small, {"Arial", false, 8.0});

    CTarvDoc* document = sources.app.GetDocument();
    if (!document) {
        output.EndDoc();
        return;
    }
    Labels labels;
    labels.description = lang.GetText(kDescriptionTextId, "Description");
    labels.value = lang.GetText(kValueTextId, "Value");
    labels.cellAlign = lang.IsRightToLeft() ? report::kRight : report::kLeft;
    // Texts from the site and the catalogue print as they stand.
    using report::EscapePageField;
    const std::string site_line = EscapePageField(sources.app.GetAppTitle() + " - " + document->GetTitle());
    const std::string table_word = EscapePageField(lang.GetText(kTableTextId, "Table"));
    const std::string page_label = EscapePageField(PageLabel(lang.GetText(kPageTextId, "Page %d out of %d")));
    const std::string date_time = EscapePageField(FormatMoment(moment));

    bool started = false;
    for (int position = 0; position < CTarvDoc::kDisplayOrderSize; ++position) {
        const CTableDef* table = document->GetTable(document->m_tableOrder[static_cast<std::size_t>(position)]);
        if (!table || !table->IsNavigable() || !IsChosen(sources.settings, table->GetId())) continue;
        if (!started) {
            output.StartDoc();
            started = true;
        } else {
            output.NewPage();
        }
        output.SetPageHeader({site_line + "\n" + table_word + ": " + EscapePageField(table->GetName()), "",
                              page_label + " %d\n" + date_time});
        const std::vector<int> visible = VisibleColumns(*table);
        switch (table->GetFlags() & (TF_SINGLE_RECORD | TF_MULTI_RECORD)) {
        case TF_SINGLE_RECORD: AddSingleRecord(sources, *table, visible, labels, output); break;
        case TF_MULTI_RECORD: AddMultiRecord(sources, *document, *table, visible, labels, output); break;
        default: break;  // a header and the logo only
        }
        output.DrawLogo();
    }
    output.EndDoc();
}

void SiteReport::AddSingleRecord(const SiteReportSources& sources, const CTableDef& table,
                                 const std::vector<int>& visible, const Labels& texts, ReportDocument& output) {
    double left = 0.0;
    double right = 0.0;
    output.SetFont(FontRole::Text);
    output.FitTextWidth(texts.description, left);
    output.FitTextWidth(texts.value, right);
    output.SetFont(FontRole::Small);
    for (int c : visible) {
        const CTblHeading& column = *table.GetHeading(c);
        output.FitTextWidth(column.name + ":  ", left);
        output.FitTextWidth(Printable(sources, table, 0, c), right);
    }
    output.SetFont(FontRole::Text);
    output.AddTableRow({{report::kCentred, left}, {report::kCentred, right}}, {texts.description, texts.value});
    output.SetFont(FontRole::Small);
    // Some operators do not see the last columns of some tables.
    const int shown = static_cast<int>(visible.size()) - sources.app.m_user->GetModelPrivilege(0, table.GetId());
    for (int i = 0; i < shown; ++i) {
        const int c = visible[static_cast<std::size_t>(i)];
        const CTblHeading& column = *table.GetHeading(c);
        output.AddTableRow({{texts.cellAlign, left}, {texts.cellAlign, right}}, {column.name, Printable(sources, table, 0, c)});
    }
}

void SiteReport::AddMultiRecord(const SiteReportSources& sources, CTarvDoc& document, const CTableDef& table,
                                const std::vector<int>& visible, const Labels& texts, ReportDocument& output) {
    const bool event_log = table.GetId() == TableId::EventLog;
    std::vector<std::vector<std::string>> rows;
    if (event_log) {
        rows = EventLogRows(DecodeEventLog(sources.panel, document), visible.size());
    } else {
        for (int r = 0; r < table.GetRowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c : visible) cells.push_back(RecordCellText(sources, document, table, r, c));
            rows.push_back(std::move(cells));
        }
    }

    std::vector<ColumnFormat> title_formats;
    std::vector<ColumnFormat> cell_formats;
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const int c = visible[i];
        double width = 0.0;
        output.SetFont(FontRole::Text);
        titles.push_back(platform::trimRight(table.GetHeading(c)->name));
        output.FitTextWidth(titles.back(), width);
        output.SetFont(FontRole::Small);
        // The event log's columns fit its stored rows and the decoded ones.
        if (event_log)
            for (int r = 0; r < table.GetRowCount(); ++r)
                output.FitTextWidth(RecordCellText(sources, document, table, r, c), width);
        for (const auto& cells : rows) output.FitTextWidth(cells[i], width);
        title_formats.push_back({report::kCentred, width});
        cell_formats.push_back({texts.cellAlign, width});
    }
    output.SetFont(FontRole::Text);
    output.AddTableRow(title_formats, titles);
    output.SetFont(FontRole::Small);
    for (auto& cells : rows) output.AddTableRow(cell_formats, std::move(cells));
}
