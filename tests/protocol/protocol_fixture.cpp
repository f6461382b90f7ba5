/*
 * Builds small panel sites for the protocol tests and lets them read and write table cells by
 * table id and column name. A site writes a model text to a file, opens it as the document, sets
 * the protocol version and gives each palette entry its own colour. Tests then call the panel
 * session and compare cells and colours through the helpers here, which work on the same open
 * document. The recording keypad is searched afterwards for the lines and rows it was given.
 */
#include "protocol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel_lookups.h"
#include "protocol/protocol2.h"

// Keeps the order of arrival and drops the number stored with each line. The result is a copy, so
// lines that come later are not in it.
std::vector<std::string> RecordingKeypad::LineTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.second);
    return texts;
}

// All four parts must match exactly. The whole record is searched, so an entry counts even if a
// later one for the same cell has another value.
bool RecordingKeypad::HasRow(int table_id, int row, const std::string& field, const std::string& value) const {
    return std::find(rows.begin(), rows.end(), std::make_tuple(table_id, row, field, value)) != rows.end();
}

// The extra text is joined to the end of the "model:" line, so it has to bring its own separator,
// as in "; flags = 0x45". Tests rely on details of this text: tables 13 and 48 both have eight
// rows so that their zones line up, table 49 has one row, the kinds 28 and 40 steer the device
// selection, and 0x8008 is the start of the event times.
std::string NewerPanelModel(const std::string& model_line_extra) {
    return "model: name = Newer; type = 7; subtype = 3; template = Newer.tvx" + model_line_extra +
           "\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Account number; type = panel-value\n"
           "table: id = 5; name = Zone names; flags = multi; kind = 5; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Zone; type = panel-value\n"
           "column: name = Location; type = option-list; options = Porch@0|Cellar@1|Loft@2\n"
           "table: id = 7; name = Event log; flags = multi; kind = 7; rows = 2\n"
           "column: name = Time; type = time; address = 0x8008; bits = 16; step = 8\n"
           "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 8\n"
           "column: name = #; type = row-number\n"
           "column: name = Sub Type; type = option-list; options = N/A@0|Motion@1|Gas@23|Contact@41\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "column: name = 24H RSSI; type = panel-value\n"
           "column: name = Now RSSI; type = panel-value\n"
           "column: name = Device Cfg; type = panel-value\n"
           "column: name = Walk Test; type = panel-value\n"
           "column: name = Temperature W-Test; type = panel-value\n"
           "column: name = Last RF Level; type = panel-value\n"
           "column: name = Current RF Level; type = panel-value\n"
           "column: name = Mark; type = panel-value; kind = enrolled-mark\n"
           "column: name = Seen; type = time\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 4\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "column: name = Now RSSI; type = panel-value\n"
           "table: id = 17; name = Sirens; flags = multi; kind = 28; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Enrolled; type = option-list; options = Unregistered@0|Enrolled@1\n"
           "table: id = 48; name = Zone status; flags = multi; kind = 47; rows = 8\n"
           "column: name = #; type = row-number\n"
           "column: name = Channel.Lst.Msg; type = panel-value\n"
           "column: name = Sub Type; type = panel-value\n"
           "column: name = Mode; type = panel-value\n"
           "column: name = Bypass; type = panel-value\n"
           "column: name = Open; type = panel-value\n"
           "column: name = Not Updated; type = panel-value\n"
           "column: name = Last Rep.; type = panel-value\n"
           "column: name = Time; type = time\n"
           "table: id = 49; name = Panel status; flags = single; kind = 47; rows = 1\n"
           "column: name = AC Failure; type = panel-value\n"
           "column: name = Low Battery; type = panel-value\n"
           "column: name = Status P1; type = panel-value\n"
           "column: name = Status P2; type = panel-value\n"
           "column: name = Status P3; type = panel-value\n"
           "column: name = Partition; type = panel-value\n"
           "column: name = Protocol Version; type = panel-value\n"
           "column: name = Others; type = panel-value\n"
           "column: name = Time; type = time\n";
}

ProtocolSite::ProtocolSite(int protocol_version, const std::string& model_line_extra) : panel(test.context().panel()) {
    WriteModel("newer", NewerPanelModel(model_line_extra));
    Open("newer");
    // Set after the model is open, so that the version the test asked for is the one in force.
    test.context().app().panelProtocolVersion = protocol_version;
    theProtocol().BuildTextTables();
    // Distinct colours, so that every palette entry can be told apart.
    for (int i = 0; i < CService::kPaletteSize; ++i)
        theService().SetPaletteColor(i, 0x010000u + static_cast<COLORREF>(i));
}

// The document selects by position, so the id is turned into an index first. A table that does not
// come up is recorded as a failure, but the test runs on.
void TableSite::Show(int table_id) {
    views.grid = true;
    Document().SelectTable(Document().GetTableIndexById(table_id));
    EXPECT_EQ(GetCurrentTableId(), table_id);
}

// An unknown name fails the test with that name in the message and does not stop it. Finding
// columns by name lets the model text gain or reorder columns without changes to the tests.
int TableSite::Column(int table_id, const std::string& column) {
    int index = -1;
    EXPECT_TRUE(FindColumnByName(&Table(table_id), index, column)) << column;
    return index;
}

std::string TableSite::Cell(int table_id, int row, const std::string& column) {
    return Table(table_id).GetValue(row, Column(table_id, column));
}

// Gives the colour itself, not a palette index, so it is compared with Palette(n), as in entry 9
// being 0x010009.
COLORREF TableSite::Colour(int table_id, int row, const std::string& column) {
    return Table(table_id).GetCellColor(row, Column(table_id, column));
}

// Writes straight into the table and not through the panel's writers, so a test can prepare a
// cell, such as "Enrolled", without their enrolment checks.
void TableSite::SetCell(int table_id, int row, const std::string& column, const std::string& text) {
    Table(table_id).SetValue(row, Column(table_id, column), text);
}

// Reads the service's palette at the time of the call, so it returns the distinct colours only
// once the constructor has set them.
COLORREF ProtocolSite::Palette(int index) { return theService().GetPaletteColor(index); }
