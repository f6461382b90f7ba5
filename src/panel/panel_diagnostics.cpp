// The answers of device queries as texts and colours in the site's tables:
// diagnostic results, device modes and channels in the device tables, the
// status of each device, and the panel's own status in the panel status
// table (49). A field's column is the one titled by the field's translated
// name.

#include <map>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "registry/app_context.h"

using session_links::NewerProtocol;

namespace {

constexpr int kPanelStatusTable = 49;

// A text id with the English wording that serves as its fallback.
struct Text {
    int id;
    const char* english;
};

// One diagnostic query: name is matched against the caller's field name, headingId titles the
// column, and results turns a result index into the cell's text.
struct DiagnosticField {
    const char* name;
    int headingId;
    std::vector<Text> results;  // by result index
};

// The position in the list is the result index, so entries must keep their order: index 1 shows
// "Good", index 4 "One Way".
const std::vector<Text> kRssiResults = {
    {35341, "Poor"},           {35342, "Good"},      {35343, "Strong"},     {35557, "Bad"},        {35558, "One Way"},
    {35559, "No Connnection"}, {35560, "No Result"}, {35561, "Not Tested"}, {35562, "Pre Enroll"}, {35563, "Too Early"},
};

// The walk test and its temperature share heading 35672, so where that text is translated both
// write to one column. The temperature has no result list because its value is shown as it comes.
const std::vector<DiagnosticField> kDiagnosticFields = {
    {"24H RSSI", 35556, kRssiResults},
    {"Now RSSI", 35555, kRssiResults},
    {"Walk Test", 35672, {{35561, "Not Tested"}, {35680, "Tested"}}},
    {"Temperature W-Test", 35672, {}},
    {"Device Cfg", 35566, {{35564, "Updated"}, {35565, "Not Updated"}, {43480, "In process"}, {35568, "Idle"}}},
};

struct DeviceMode {
    Text text;
    int colour;
};

// Indexed by the mode number, so the order matters: mode 5 shows "Walk test" in palette colour 14.
constexpr DeviceMode kDeviceModes[] = {
    {{43411, "N/A"}, 11},          {{32964, "Default"}, 10},   {{35669, "Set"}, 8},         {{35670, "Unset"}, 28},
    {{35451, "Shabbat"}, 10},      {{35672, "Walk test"}, 14}, {{35675, "Diagnostic"}, 15}, {{35677, "Rest.2 Set"}, 16},
    {{35678, "Rest.2 Unset"}, 17}, {{35679, "Loc.Diag"}, 10},
};

// Several spellings of a field lead to one heading, as "AC Failure" and "AC Fail." both do to
// 43061. An id of 0 makes the English name itself the title.
const std::map<std::string, int> kPanelStatusHeadings = {
    {"AC Failure", 43061},
    {"Low Battery", 35267},
    {"No Active", 35260},
    {"Fuse Trouble", 43329},
    {"Line Failure", 43330},
    {"Communication Failure", 43331},
    {"Tamper Open", 43320},
    {"Jammed Trouble", 43332},
    {"Tamper Alarm", 43318},
    {"Tamper Memory", 43325},
    {"Protocol Version", 35683},
    {"Status P1", 35665},
    {"Status P2", 35666},
    {"Status P3", 35667},
    {"Partition", 35403},
    {"Latchkey", 43243},
    {"Quick arm", 35668},
    {"Other", 42918},
    {"Others", 42941},
    {"Yes", 35176},
    {"No", 35175},
    {"Enable", 35032},
    {"Disable", 35033},
    {"AC Fail.", 43061},
    {"Alarm Mem.", 35572},
    {"Alarm Memory", 43325},
    {"Tamp.Alarm", 43318},
    {"Ready", 33007},
    {"Instant", 43242},
    {"Protocol Ver.", 0},
};

// A field missing here is not rejected: UpdateDeviceStatus then looks for a column titled by the
// field name itself.
const std::map<std::string, int> kDeviceStatusHeadings = {
    {"Channel.Lst.Msg", 35569}, {"Ready", 33007},        {"Bypass", 35300},
    {"Alarm", 43317},           {"Open", 33025},         {"Inactive", 35041},
    {"Tamp.Open", 43320},       {"Enrolled", 33022},     {"Mode", 35571},
    {"Alarm Mem.", 35572},      {"1Way Only", 35573},    {"Pre-Enrolled", 35574},
    {"Not Updated", 35575},     {"Other", 35576},        {"AC Fail.", 35570},
    {"Tamp.Alarm", 43318},      {"Low Batt.", 35267},    {"Heat Open", 35656},
    {"Heat Trb.", 35657},       {"Heat Alarm", 35658},   {"Smoke Open", 35659},
    {"Smoke Trb.", 35660},      {"Smoke Alarm", 35661},  {"Other Trouble", 35716},
    {"Last Rep.", 35762},       {"freezer alrt", 35771}, {"freezer mem", 35772},
    {"freezing alrt", 35773},   {"freezing mem", 35774}, {"cold alrt", 35775},
    {"cold mem", 35776},        {"hot alrt", 35777},     {"hot mem", 35778},
    {"msk trbl", 35779},
};

// The palette entry of a channel's last-message code, compared as whole texts.
int ChannelColour(const std::string& code) {
    // Built on the first call and kept, since it is a function-local static.
    static const std::map<std::string, int> kColours = [] {
        std::map<std::string, int> colours = {{"0", 22}};
        // Units 1 to 8 give colours 10 to 17 and unit 9 gives 22, whether the tens digit is 0, 1
        // or 2: "3", "13" and "23" all get 12. "10" and "20" are not entered and so take the
        // default.
        for (int unit = 1; unit <= 9; ++unit)
            for (int tens = 0; tens <= 2; ++tens)
                colours.emplace(std::to_string(tens * 10 + unit), unit == 9 ? 22 : 9 + unit);
        // For codes in the thirties, forties and fifties the unit picks from this list: "42" gets
        // high[2], which is 20. Units 8 and 9 are left to the default.
        const int high[] = {18, 19, 20, 21, 23, 24, 25, 26};
        for (int unit = 0; unit <= 7; ++unit)
            for (int tens = 3; tens <= 5; ++tens) colours.emplace(std::to_string(tens * 10 + unit), high[unit]);
        return colours;
    }();
    // Codes outside the map get 27. The text must match exactly, so "07" misses although "7" is
    // there.
    auto it = kColours.find(code);
    return it == kColours.end() ? 27 : it->second;
}

std::string Translated(int text_id, const std::string& english) {
    return text_id ? theMultiLang().GetText(text_id, english) : english;
}

// The column of a field: titled by its translation (one that begins with
// "?" counts as missing), or, when asked, by its English name.
bool FindFieldColumn(const CTableDef* table, int text_id, const std::string& english, bool english_too, int& column) {
    std::string title = Translated(text_id, english);
    if (!title.empty() && title[0] == '?') title = english;
    if (FindColumnByName(table, column, title)) return true;
    // The second search is skipped when the title already is the English name, as it would repeat
    // the first.
    return english_too && title != english && FindColumnByName(table, column, english);
}

// Packs a cell for PostCellChanged with the column in the high 16 bits and the row in the low
// ones: row 5, column 2 becomes 0x00020005. The mask keeps a large or negative row from spilling
// into the column.
std::uint32_t CellWord(int row, int column) {
    return static_cast<std::uint32_t>(column) << 16 | static_cast<std::uint32_t>(row & 0xFFFF);
}

bool ValidRow(const CTableDef* table, int row) { return table && row >= 0 && row < table->GetRowCount(); }

// Whether the device of a status row is there: by the device data on newer
// panels, by the zones table's "Enrolled" column on older ones.
bool StatusRowEnrolled(const CPanel& panel, const CTableDef& table, int row) {
    // The null table makes IsRowEnrolledByColumn read the zones table, so the row index is applied
    // there even when the status row belongs to another table.
    if (!NewerProtocol()) return panel.IsRowEnrolledByColumn(row, nullptr, nullptr);
    int type = 3;
    GetTableDeviceType(type, &table);
    return panel.IsDeviceEnrolled(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(row));
}

}  // namespace

// Routes a status answer by its table. Table 49 has a single status row, so row is ignored for it;
// for other tables the row is checked first. The result is 0 on each path.
int CPanel::UpdateStatus(int table_id, int row, const std::string& value, const std::string& field_name) {
    if (table_id == kPanelStatusTable) {
        ShowPanelStatus(table_id, value, field_name);
        return 0;
    }
    // While the panel status table is on screen, answers for device tables are dropped, not stored
    // for later.
    if (GetCurrentTableId() != kPanelStatusTable && ValidRow(FindTableById(table_id), row))
        UpdateDeviceStatus(table_id, row, value, field_name);
    return 0;
}

// Two inputs describe the result: result_index picks the translated text for the cell, while
// value, in English, decides the colour and the row mark. Unknown fields, missing columns and rows
// that aren't enrolled leave the table as it was.
void CPanel::ShowDiagnosticResult(int table_id, int row, const std::string& value, int result_index,
                                  const std::string& field_name) {
    CTableDef* table = FindTableById(table_id);
    if (!ValidRow(table, row)) return;
    const DiagnosticField* field = nullptr;
    for (const DiagnosticField& candidate : kDiagnosticFields)
        if (field_name == candidate.name) field = &candidate;
    int column = -1;
    if (!field || !FindFieldColumn(table, field->headingId, field_name, false, column)) return;
    // Older panels are judged by the "Enrolled" column of this same table, not by that of the
    // zones table as StatusRowEnrolled would do.
    const bool enrolled = NewerProtocol() ? StatusRowEnrolled(*this, *table, row) : IsRowEnrolled(table, row, nullptr);
    if (!enrolled) return;

    const bool temperature = field_name == "Temperature W-Test";
    std::string text = value;
    if (!temperature) {
        text.clear();
        // An index outside the list blanks the cell instead of reading past the end; for "Now
        // RSSI", 1 shows "Good" and 10 shows nothing.
        if (result_index >= 0 && static_cast<std::size_t>(result_index) < field->results.size()) {
            const Text& result = field->results[static_cast<std::size_t>(result_index)];
            text = Translated(result.id, result.english);
        }
    }
    // Must come before SetValue: afterwards the cell equals text and no change would be noticed.
    if (table->GetValue(row, column) != text) MarkSiteChanged();
    table->SetValue(row, column, text);
    const CService& service = theService();
    // Colours compare the raw English value, so they don't depend on the language shown. The "not"
    // wording gets 11, any other value 8, and a temperature keeps the cell's colour.
    if (field_name == "Device Cfg")
        table->SetCellColor(row, column, service.GetPaletteColor(value == "Not Updated" ? 11 : 8));
    else if (!temperature)
        table->SetCellColor(row, column, service.GetPaletteColor(value == "Not Tested" ? 11 : 8));
    SetCellValue(table, row, column, false);
    PostCellChanged(table_id, CellWord(row, column), false);
    if (field_name == "Device Cfg" && value == "Updated") table->SetRowMark(row, 1);
}

// value is an output here: it receives the mode's English name while the cell gets the
// translation. It is left alone when the field, row, column, enrollment or mode number fails its
// check.
void CPanel::ShowDeviceMode(int table_id, int row, std::string& value, int mode, const std::string& field_name) {
    CTableDef* table = FindTableById(table_id);
    int column = -1;
    if (field_name != "Mode" || !ValidRow(table, row) || !FindFieldColumn(table, 35571, field_name, false, column))
        return;
    if (!StatusRowEnrolled(*this, *table, row)) {
        // A row without a device is greyed or otherwise marked by palette entry 1 alone, its text
        // kept. The colour is compared first so that repeated answers post no further notices.
        if (table->GetCellColor(row, column) != theService().GetPaletteColor(1)) {
            table->SetCellColor(row, column, theService().GetPaletteColor(1));
            PostCellChanged(table_id, CellWord(row, column), true);
        }
        return;
    }
    // A mode outside the table leaves both the cell and the caller's value unchanged.
    if (mode < 0 || mode >= static_cast<int>(std::size(kDeviceModes))) return;
    const DeviceMode& shown = kDeviceModes[mode];
    value = shown.text.english;
    table->SetValue(row, column, Translated(shown.text.id, shown.text.english));
    table->SetCellColor(row, column, theService().GetPaletteColor(shown.colour));
    SetCellValue(table, row, column, false);
    PostCellChanged(table_id, CellWord(row, column), false);
}

// Besides the channel cell, this refreshes the row's sub type name, since an answer shows which
// device the row holds.
void CPanel::ShowChannelLastMessage(int table_id, int row, const std::string& value, const std::string& field_name) {
    CTableDef* table = FindTableById(table_id);
    int column = -1;
    if (!ValidRow(table, row) || !FindFieldColumn(table, 35569, field_name, false, column)) return;
    const bool enrolled = StatusRowEnrolled(*this, *table, row);
    // Taken before anything is written, because the last step compares the new colour with it.
    const COLORREF before = table->GetCellColor(row, column);
    if (!enrolled) {
        if (before != theService().GetPaletteColor(1)) {
            table->SetCellColor(row, column, theService().GetPaletteColor(1));
            PostCellChanged(table_id, CellWord(row, column), true);
        }
        return;
    }
    // Also read ahead of SetValue, for the same comparison at the end.
    const bool new_text = table->GetValue(row, column) != value;
    table->SetValue(row, column, value);
    std::string name;
    int owner_column = -1;
    // The number passed counts from 1, hence row + 1. The returned device number is not needed;
    // the call is made for the name, which stays empty when no sub type is known.
    GetDeviceTypeEntry(table, row + 1, &owner_column, &name);
    int sub_type_column = -1;
    if (!name.empty() && FindFieldColumn(table, 35577, "Sub Type", true, sub_type_column))
        table->SetValue(row, sub_type_column, name);
    const COLORREF colour = theService().GetPaletteColor(ChannelColour(value));
    table->SetCellColor(row, column, colour);
    // Notifies when either text or colour differs: codes "3" and "13" share a colour, so the text
    // test is what catches that change.
    if (colour != before || new_text) {
        SetCellValue(table, row, column, false);
        PostCellChanged(table_id, CellWord(row, column), false);
    }
}

// Stores a device's status text and colours it by its English wording. Unlike the diagnostic
// fields, the column may also be found by the field's English name.
void CPanel::UpdateDeviceStatus(int table_id, int row, const std::string& value, const std::string& field_name) {
    CTableDef* table = FindTableById(table_id);
    if (!ValidRow(table, row)) return;
    auto heading = kDeviceStatusHeadings.find(field_name);
    int column = -1;
    if (!FindFieldColumn(table, heading == kDeviceStatusHeadings.end() ? 0 : heading->second, field_name, true, column))
        return;
    const bool enrolled = StatusRowEnrolled(*this, *table, row);
    if (!enrolled) {
        table->SetCellColor(row, column, theService().GetPaletteColor(1));
        return;
    }
    table->SetValue(row, column, value);
    // -1 means no rule applies, and the cell then keeps its present colour.
    int colour = -1;
    // An error keeps the alarm colour, whatever the cell showed before.
    if (value == "Yes" || value == "Error")
        colour = 9;
    else if (value == "No")
        colour = 8;
    else if (value.find("repeater#") != std::string::npos)
        colour = 8;
    else if (value.find("direct channel") != std::string::npos)
        colour = 28;
    // Posts a colour change alone; a new text with the same colour still reaches SetCellValue
    // below.
    if (colour != -1 && table->GetCellColor(row, column) != theService().GetPaletteColor(colour)) {
        table->SetCellColor(row, column, theService().GetPaletteColor(colour));
        PostCellChanged(table_id, CellWord(row, column), true);
    }
    SetCellValue(table, row, column, false);

    // A "Bypass" answer also stamps the row's time column with the current local time, whatever
    // the value says. A table without such a column skips this step.
    int time_column = -1;
    if (field_name == "Bypass" && FindColumnByName(table, time_column, theMultiLang().GetText(35308, "Time"))) {
        // The time column shows the panel's clock form, as its other rows do.
        table->SetValue(row, time_column, FormatPanelTime(CService::LocalFields(theService().Now()), true));
        table->SetCellColor(row, time_column, theService().GetPaletteColor(8));
        PostCellChanged(table_id, CellWord(row, time_column), false);
    }
}

// Writes to row 0 of table 49 regardless of the table id passed, so that table needs at least one
// row.
void CPanel::ShowPanelStatus(int /*table_id*/, const std::string& value, const std::string& field_name) {
    CTableDef* table = FindTableById(kPanelStatusTable);
    if (!ValidRow(table, 0)) return;
    auto heading_of = [](const std::string& name) {
        auto it = kPanelStatusHeadings.find(name);
        return it == kPanelStatusHeadings.end() ? 0 : it->second;
    };
    int column = -1;
    // "Status1" is accepted as another name for the first partition status and goes to the "Status
    // P1" column if it has none of its own.
    if (!FindFieldColumn(table, heading_of(field_name), field_name, false, column) &&
        !(field_name == "Status1" && FindFieldColumn(table, heading_of("Status P1"), "Status P1", false, column)))
        return;
    table->SetValue(0, column, value);
    const CService& service = theService();
    // The test searches for the translated phrase anywhere in value, so longer status texts
    // containing it also get colour 9; the rest get 8.
    if (field_name == "Status P1" || field_name == "Status P2" || field_name == "Status P3") {
        const bool not_ready = value.find(theMultiLang().GetText(43251, "NOT READY")) != std::string::npos;
        table->SetCellColor(0, column, service.GetPaletteColor(not_ready ? 9 : 8));
    }
    // "No" depends on the colour already there: after a "Yes" (9) it gives 8, marking a condition
    // that has ended, and a further "No" then gives 6.
    if (value == "Yes")
        table->SetCellColor(0, column, service.GetPaletteColor(9));
    else if (value == "No")
        table->SetCellColor(
            0, column, service.GetPaletteColor(table->GetCellColor(0, column) == service.GetPaletteColor(9) ? 8 : 6));
    SetCellValue(table, 0, column, false);
}
