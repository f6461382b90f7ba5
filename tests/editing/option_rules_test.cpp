// The rules between panel options, on the core grid: partitions switched
// off, the two screen-saver rows, the piezo beeps, and the key-switch zones.

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"

namespace {

// These tests build a small model from text, put values into its tables and drive the core grid
// over it, then compare table values, image bytes, cell texts and the grey colour. The rules
// between options act at two moments: when a value is chosen in the grid, and when a table is
// filled by Show or OnUpdate. A value set behind the grid's back therefore needs a fill before its
// effect can be checked. The shared fixture opens the model in its constructor, and derived
// fixtures hand it a changed model text.
const char* const kDisableEnable = "options = Disable@0|Enable@1";

// Column order matters here: tests reach many columns by index, such as column 0 of table 3 for
// the key-switch range and columns 1 and 2 of table 5 for zone type and key switch. Inserting a
// column shifts those indexes.
std::string RulesModel(const std::string& name = "Rules", const std::string& flags = "0x400") {
    const std::string de = kDisableEnable;
    std::string model =
        "model: name = " + name + "; type = 7; subtype = 3; template = Rules.tvx; version = 8; flags = " + flags +
        "\n"
        "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
        "column: name = Partition; type = option-list; address = 0x100; bits = 8; options = Enable@1|Disable@0\n"
        "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 3\n"
        "column: name = #; type = row-number\n"
        "column: name = Partition; type = option-list; address = 0x110; bits = 8; step = 1; options = 1@1|2@2|3@3\n"
        "table: id = 19; name = Keypads; flags = multi; kind = 40; rows = 3\n"
        "column: name = #; type = row-number\n";
    // P1 to P8 take eight neighbouring bytes and the records lie 10 bytes apart, so records do not
    // overlap. P4 of the third keypad, for example, is at 0x123 + 20.
    for (int p = 1; p <= 8; ++p)
        model += "column: name = P" + std::to_string(p) +
                 "; type = option-list; address = " + std::to_string(0x120 + p - 1) + "; bits = 8; step = 10; " + de +
                 "\n";
    // The two screen-saver columns must stay neighbours with the partitioned one first, because
    // the tests reach the plain one as s + 1. The zone table needs its 30 rows for the ranges that
    // reach past zone 28.
    model +=
        "table: id = 3; name = Panel options; flags = single; kind = 3; rows = 1\n"
        "column: name = Key On/Off Option; type = option-list; address = 0x200; bits = 8; "
        "options = Disable@0|Zone 21-28 Enable@1|Zone 21-29 Enable@2|Zone 29-30 Enable@3\n"
        "column: name = CP 01 Flags; type = option-list; address = 0x201; bits = 8; " +
        de +
        "\n"
        "column: name = Piezo Beeps; type = option-list; address = 0x202; bits = 8; " +
        de +
        "\n"
        "column: name = Screen Saver Part. Enabled; type = option-list; sub-kind = 1; address = 0x203; bits = 8; "
        "options = Clock clear by code@0|Text/Refresh By Code@1|Clock clear by key@2|Text/Refresh By Key@3\n"
        "column: name = Screen Saver; type = option-list; address = 0x204; bits = 8; "
        "options = Clock clear by code@0|Text/Refresh By Code@1|Clock clear by key@2|Text/Refresh By Key@3\n"
        "column: name = Beep mode; type = option-list; kind = sortable; sub-kind = 2; address = 0x205; bits = 8; " +
        de +
        "\n"
        "column: name = Piezo Beeps 2nd Partition; type = option-list; address = 0x206; bits = 8; " +
        de +
        "\n"
        "column: name = Piezo Beeps 3rd Partition; type = option-list; address = 0x207; bits = 8; " +
        de +
        "\n"
        "column: name = Last; type = panel-value\n"
        "table: id = 5; name = Zone names; flags = multi; kind = 5; rows = 30\n"
        "column: name = #; type = row-number\n"
        "column: name = Type; type = option-list; address = 0x300; bits = 8; step = 1; options = Alarm@0|Non-Alarm@1\n"
        "column: name = KeyOnOff; type = option-list; address = 0x320; bits = 8; step = 1; " +
        de + "\n";
    return model;
}

class OptionRules : public ::testing::Test {
protected:
    // The model is open before a test body or a derived constructor's body runs, so a derived
    // fixture can vary the model only through this argument.
    explicit OptionRules(const std::string& model = RulesModel()) { f.OpenInline(model); }
    void SetPartitions(const char* value) { Put(f, 0, 0, value); }
    // A value in the table and the image (one-record tables are shown from the image).
    static void Put(GridFixture& g, int table_id, int column, const std::string& value) {
        // The table must hold the value first: SetCellValue is given the table and the cell but no
        // text.
        CTableDef& table = g.Table(table_id);
        table.SetValue(0, column, value);
        g.site.test.context().panel().SetCellValue(&table, 0, column, false);
    }
    // Greying is judged by the text colour alone, so this says nothing about whether the cell
    // would accept an edit.
    bool Grey(int row, int col) const {
        return f.grid().CellAt(row, col).foreColour == PaletteColour(GridPalette::kDisabled);
    }
    CPanel& panel() { return f.site.test.context().panel(); }

    GridFixture f;
};

TEST_F(OptionRules, PartitionsSwitchedOffResetEveryPartitionTable) {
    CTableDef& users = f.Table(2);
    CTableDef& keypads = f.Table(19);
    // Partition 3 and a switched-off P1 are the opposite of what the reset should leave, so a
    // reset that skips a row shows up.
    for (int r = 0; r < 3; ++r) {
        users.SetValue(r, 1, "3");
        keypads.SetValue(r, 1, "Disable");
    }
    f.Table(3).SetValue(0, f.Column(3, "Piezo Beeps 2nd Partition"), "Enable");
    f.Show(0);
    // The session counts as logged in just while the choice is made, which fits the message about
    // logout expected below.
    panel().SetSessionFlags(CPanel::kLoggedIn);
    f.Choose(1, 1, "Disable");
    panel().SetSessionFlags(0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(users.GetValue(r, 1), "1") << r;
        EXPECT_EQ(f.Image(0x110 + r), 1) << r;
        EXPECT_EQ(keypads.GetValue(r, 1), "Enable") << r;
        // Keypad records are 10 bytes apart, so the three P1 bytes are at 0x120, 0x12A and 0x134.
        // Enable is stored as 1.
        EXPECT_EQ(f.Image(0x120 + 10 * r), 1) << r;
    }
    EXPECT_EQ(f.Table(3).GetValue(0, f.Column(3, "Piezo Beeps 2nd Partition")), "Disable");
    // The operator learns the panel takes it at logout.
    EXPECT_EQ(f.Shown(47603), 0);
    EXPECT_EQ(f.site.test.presenter.shown.back().text, "Partition will change after logout");
}

TEST_F(OptionRules, WithPartitionsOffTheFillGreysAndForcesPartitionCells) {
    SetPartitions("Disable");
    CTableDef& keypads = f.Table(19);
    // Record 2 is grid row 3, as grid row 0 holds the headings. P2 starts enabled so that the fill
    // has something to force off.
    keypads.SetValue(2, 2, "Enable");
    keypads.SetValue(2, 4, "Enable");  // P4 is stored as it stands
    f.Show(19);
    EXPECT_EQ(f.Cell(3, 1), "Enable");
    EXPECT_EQ(f.Cell(3, 2), "Disable");
    EXPECT_EQ(f.Cell(3, 3), "Disable");
    // The forced pattern is P1 on with P2 and P3 off, and those three cells turn grey. P4 lies
    // outside the rule and keeps both its value and its normal colour.
    EXPECT_TRUE(Grey(3, 1) && Grey(3, 2) && Grey(3, 3));
    EXPECT_FALSE(Grey(3, 4));
    EXPECT_EQ(f.Image(0x120 + 20), 1);
    EXPECT_EQ(f.Image(0x121 + 20), 0);
    EXPECT_EQ(f.Image(0x123 + 20), 1);
    f.Show(2);
    EXPECT_EQ(f.Cell(3, 1), "1");
    EXPECT_TRUE(Grey(3, 1));

    // With partitions on, only the first user's partition is fixed.
    SetPartitions("Enable");
    // SetPartitions changes the stored option without touching the grid, so the user table on show
    // has to be filled again before its colours follow.
    f.main->OnUpdate(1);
    EXPECT_TRUE(Grey(1, 1));
    EXPECT_FALSE(Grey(2, 1));
}

TEST_F(OptionRules, OnANewerPanelPartitionsFollowTheDevices) {
    f.site.test.context().app().panelProtocolVersion = 3;
    CDeviceData& devices = panel().GetDeviceData();
    devices.AddEnrolled(DeviceType::Keypad, 0);
    devices.AddEnrolled(DeviceType::Keypad, 1);
    // The partitions are a bit mask: 0x05 has bits 0 and 2 set, which gives P1 and P3 but not P2.
    // Keypad 1 is enrolled without partitions, so its first three cells must read Disable.
    devices.AddPartitions(DeviceType::Keypad, 0, 0x05);
    f.Table(19).SetValue(2, 1, "Enable");
    f.Show(19);
    EXPECT_EQ(f.Cell(1, 1), "Enable");
    EXPECT_EQ(f.Cell(1, 2), "Disable");
    EXPECT_EQ(f.Cell(1, 3), "Enable");
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(f.Cell(2, p), "Disable") << p;
    // A device the panel did not report is left alone.
    EXPECT_EQ(f.Cell(3, 1), "Enable");
}

TEST_F(OptionRules, TheScreenSaverRowThatIsNotInUseIsPcOnly) {
    struct SaverCase {
        const char* partitioned;
        const char* plain;
        bool misspeltList;
        const char* expected;
    };
    // The cases run with partitions off. When the two rows differ, both end on the Text/Refresh
    // option, with the "by code" or "by key" of the partitioned row; when they agree, the value
    // stays. The misspelt case shows that the result uses the wording of the model's own option
    // list.
    const SaverCase cases[] = {
        {"Clock clear by code", "Clock clear by key", false, "Text/Refresh By Code"},
        {"Clock clear by code", "Clock clear by key", true, "Text/Refersh By Code"},
        {"Clock clear by key", "Clock clear by code", false, "Text/Refresh By Key"},
        {"Clock clear by key", "Clock clear by key", false, "Clock clear by key"},
    };
    for (const SaverCase& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new grid for each case keeps column flags and changed option texts from leaking into
        // the next one.
        GridFixture g;
        g.OpenInline(RulesModel());
        Put(g, 0, 0, "Disable");
        CTableDef& options = g.Table(3);
        const int s = g.Column(3, "Screen Saver Part. Enabled");
        if (c.misspeltList) {
            // Option 1 is reworded in both columns, since both rows are expected to end on the
            // same text.
            options.SetOptionText(s, 1, "Text/Refersh By Code");
            options.SetOptionText(s + 1, 1, "Text/Refersh By Code");
        }
        Put(g, 3, s, c.partitioned);
        Put(g, 3, s + 1, c.plain);
        g.Show(3);
        EXPECT_EQ(options.GetValue(0, s), c.expected);
        EXPECT_EQ(options.GetValue(0, s + 1), c.expected);
        EXPECT_TRUE(options.GetHeading(s)->kindFlags & FK_PC_ONLY);
        EXPECT_FALSE(options.GetHeading(s + 1)->kindFlags & FK_PC_ONLY);
        // A one-record table shows a column per grid row below the heading, so column s is at row
        // s + 1 and the plain screen saver at row s + 2.
        EXPECT_EQ(g.grid().CellAt(s + 1, 1).foreColour, PaletteColour(GridPalette::kDisabled));
        EXPECT_EQ(g.Cell(s + 2, 1), c.expected);
    }
    // With partitions on the roles swap: the partitioned row is in use and the plain one becomes
    // PC-only and grey.
    SetPartitions("Enable");
    CTableDef& options = f.Show(3);
    const int s = f.Column(3, "Screen Saver Part. Enabled");
    EXPECT_FALSE(options.GetHeading(s)->kindFlags & FK_PC_ONLY);
    EXPECT_TRUE(options.GetHeading(s + 1)->kindFlags & FK_PC_ONLY);
    EXPECT_TRUE(Grey(s + 2, 0));
    EXPECT_FALSE(Grey(s + 1, 0));
}

TEST_F(OptionRules, TheFlagsOfThePanelSwitchThePiezoBeepsOff) {
    f.Show(3);
    const int flags_row = f.GridRow(3, "CP 01 Flags");
    const int beeps_row = f.GridRow(3, "Piezo Beeps");
    EXPECT_FALSE(Grey(beeps_row, 0));
    // The choice itself recolours the beeps row, heading and value alike; no fill is asked for in
    // between.
    f.Choose(flags_row, 1, "Enable");
    EXPECT_TRUE(Grey(beeps_row, 0) && Grey(beeps_row, 1));
    f.Choose(flags_row, 1, "Disable");
    EXPECT_FALSE(Grey(beeps_row, 0) || Grey(beeps_row, 1));
    // The fill follows the stored flag.
    Put(f, 3, f.Column(3, "CP 01 Flags"), "Enable");
    f.main->OnUpdate(1);
    EXPECT_TRUE(Grey(beeps_row, 1));

    // Partitions off: the second and third partition beeps are off and grey.
    SetPartitions("Disable");
    // The second partition's beeps are switched on first, so reading Disable after the fill proves
    // that the fill changed the value and did not merely grey it.
    Put(f, 3, f.Column(3, "Piezo Beeps 2nd Partition"), "Enable");
    f.main->OnUpdate(1);
    EXPECT_EQ(f.Table(3).GetValue(0, f.Column(3, "Piezo Beeps 2nd Partition")), "Disable");
    EXPECT_TRUE(Grey(f.GridRow(3, "Piezo Beeps 2nd Partition"), 1));
    EXPECT_TRUE(Grey(f.GridRow(3, "Piezo Beeps 3rd Partition"), 0));
}

TEST_F(OptionRules, KeySwitchZonesLieInTheChosenRange) {
    CTableDef& zones = f.Table(5);
    // Key switches start enabled everywhere and zone 22 (row 21) is the one non-alarm zone, so
    // forced and untouched zones can be told apart.
    for (int r = 0; r < 30; ++r) {
        zones.SetValue(r, 1, r == 21 ? "Non-Alarm" : "Alarm");
        zones.SetValue(r, 2, "Enable");
    }
    f.Table(3).SetValue(0, 0, "Zone 21-28 Enable");
    f.Show(5);
    for (int zone = 1; zone <= 30; ++zone) {
        SCOPED_TRACE(zone);
        // Three outcomes are checked. Zone 22 is in the range and non-alarm, so it stays free.
        // Zone 25 is in the range but an alarm zone, so it is grey and forced to Disable. Zone 5
        // is outside the range, so it is grey but keeps Enable.
        EXPECT_EQ(Grey(zone, 2), zone != 22);
        const bool forced = zone >= 21 && zone <= 28 && zone != 22;
        EXPECT_EQ(zones.GetValue(zone - 1, 2), forced ? "Disable" : "Enable");
    }
    // After an edit only the range is looked at again: a zone that becomes
    // a non-alarm zone may have its key switch.
    f.Choose(23, 1, "Non-Alarm");
    EXPECT_FALSE(Grey(23, 2));
    // Freeing the cell does not bring the earlier Enable back; the value forced by the fill stays
    // until someone changes it.
    EXPECT_EQ(zones.GetValue(22, 2), "Disable");
    EXPECT_TRUE(Grey(29, 2));
}

class NamedKeyOnOffModel : public OptionRules {
protected:
    // The tables are the same as in the other tests; the model name and the flags differ, and no
    // key-switch range is set.
    NamedKeyOnOffModel() : OptionRules(RulesModel("Tarvos+ KeyOnOff", "0")) {}
};

TEST_F(NamedKeyOnOffModel, GreysTheFirstTwentyZonesOnly) {
    f.Show(5);
    for (int zone = 1; zone <= 30; ++zone) EXPECT_EQ(Grey(zone, 2), zone <= 20) << zone;
}

// User codes whose partition is an option list named as the older family
// names it ("1" is no option there): partitions switched off give every
// user the option the panel keeps as partition 1, in the table, the image
// and the grid alike. Before, "1" went into the table and the grid while
// the image kept the old partitions.
class NamedPartitionOptions : public OptionRules {
protected:
    NamedPartitionOptions() : OptionRules(NamedPartitions()) {}
    // Static because it runs as the argument of the base constructor, before there is an object to
    // call a member on.
    static std::string NamedPartitions() {
        std::string model = RulesModel();
        const std::string numbered = "options = 1@1|2@2|3@3";
        // If the searched text is no longer in the model, find returns npos and replace throws, so
        // the tests cannot quietly run on the numbered options.
        model.replace(model.find(numbered), numbered.size(), "options = Partition 1@1|Partition 2@2|All@7");
        return model;
    }
};

TEST_F(NamedPartitionOptions, PartitionsOffGiveEveryUserPartitionOneInTableImageAndGrid) {
    CTableDef& users = f.Table(2);
    for (int r = 0; r < 3; ++r) {
        // Table and image both start on All, stored as 7, so a 1 in the image afterwards can come
        // only from the reset.
        users.SetValue(r, 1, "All");
        panel().SetCellValue(&users, r, 1, false);
    }
    f.Show(0);
    f.Choose(1, 1, "Disable");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(users.GetValue(r, 1), "Partition 1") << r;
        EXPECT_EQ(f.Image(0x110 + r), 1) << r;
    }
    f.Show(2);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(f.Cell(row, 1), "Partition 1") << row;

    // The fill with partitions off forces the same.
    users.SetValue(2, 1, "All");
    panel().SetCellValue(&users, 2, 1, false);
    f.main->OnUpdate(1);
    EXPECT_EQ(users.GetValue(2, 1), "Partition 1");
    EXPECT_EQ(f.Image(0x112), 1);
    EXPECT_EQ(f.Cell(3, 1), "Partition 1");
}

}  // namespace
