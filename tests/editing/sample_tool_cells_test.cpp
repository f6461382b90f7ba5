// The cells of the newer sample model that open the tools: a device
// table's Settings cell shows the device's options record, and a device's
// Schedule cell its weekly timetable, which a new site starts with no time
// set.

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"

namespace {

class RecordingScheduler : public SchedulerEditor {
public:
    void EditSchedule(CTableDef* table, int row, const std::string& title, bool) override {
        opened.push_back({table ? table->GetId() : -1, row, title});
    }
    struct Opened {
        int tableId;
        int row;
        std::string title;
    };
    std::vector<Opened> opened;
};

TEST(SampleToolCells, ASettingsCellShowsTheOptionsRecordOfItsDevice) {
    struct Case {
        const char* name;
        int protocol;  // 0: offline, the table's own columns say what is there
    };
    for (const Case c : {Case{"offline", 0}, Case{"newer panel", 3}}) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        f.OpenSample("harbour64");
        CPanel& panel = f.site.test.context().panel();
        f.site.test.context().app().panelProtocolVersion = c.protocol;
        // Siren 2 and keypad 1 are there, siren 1 is not.
        CTableDef& sirens = f.Table(17);
        sirens.SetValue(1, f.Column(17, "Enrolled"), "Enrolled");
        sirens.SetValue(1, f.Column(17, "Sub Type"), "Siren Indoor");
        f.Table(19).SetValue(0, f.Column(19, "Enrolled"), "Enrolled");
        f.Table(19).SetValue(0, f.Column(19, "Sub Type"), "LCD Keypad");
        panel.GetDeviceData().AddEnrolled(DeviceType::Siren, 1);
        panel.GetDeviceData().SetSubType(DeviceType::Siren, 1, 2);
        panel.GetDeviceData().AddEnrolled(DeviceType::Keypad, 0);
        panel.GetDeviceData().SetSubType(DeviceType::Keypad, 0, 5);

        f.Show(17);
        f.main->OnGridClick(1, f.GridCol(17, "Settings"));
        EXPECT_TRUE(f.host.zoneRecords.empty());
        f.main->OnGridClick(2, f.GridCol(17, "Settings"));
        ASSERT_EQ(f.host.zoneRecords.size(), 1u);
        EXPECT_EQ(f.host.zoneRecords[0].tableId, 38);
        EXPECT_EQ(f.host.zoneRecords[0].record, 1);
        EXPECT_NE(f.host.zoneRecords[0].caption.find("Siren"), std::string::npos) << f.host.zoneRecords[0].caption;
        EXPECT_FALSE(f.host.zoneRecords[0].editable);

        f.Show(19);
        f.main->OnGridClick(1, f.GridCol(19, "Settings"));
        ASSERT_EQ(f.host.zoneRecords.size(), 2u);
        EXPECT_EQ(f.host.zoneRecords[1].tableId, 34);
        EXPECT_EQ(f.host.zoneRecords[1].record, 0);
        // The cell holds no value of its own: nothing was stored.
        EXPECT_FALSE(f.site.Document().IsModified());
    }
}

TEST(SampleToolCells, AScheduleCellOpensTheTimetableOfItsDevice) {
    GridFixture f;
    f.OpenSample("harbour64");
    RecordingScheduler scheduler;
    CTarvApp& app = f.site.test.context().app();
    app.m_siteHooks.scheduler = &scheduler;
    CTableDef& table = f.Show(11);
    CPanel& panel = f.site.test.context().panel();
    // A new site has every slot of every device, and only those, unset.
    for (int record = 0; record < table.GetRowCount(); ++record)
        for (int day = 1; day <= 8; ++day)
            for (int slot = 1; slot <= 8; ++slot)
                ASSERT_EQ(panel.GetSchedulerCellText(&table, record, day, slot), "--:--")
                    << record << " " << day << " " << slot;
    EXPECT_EQ(panel.GetSchedulerCellText(&table, 0, 8, 9), "");

    f.main->OnGridClick(3, f.GridCol(11, "Schedule"));
    ASSERT_EQ(scheduler.opened.size(), 1u);
    EXPECT_EQ(scheduler.opened[0].tableId, 11);
    EXPECT_EQ(scheduler.opened[0].row, 2);
    EXPECT_EQ(scheduler.opened[0].title, "Schedule B ,Scheduler - Device: 3");
    // The slots and the reserved columns are not columns of the grid.
    for (int col = 0; col < f.grid().Cols(); ++col) {
        EXPECT_NE(f.Cell(0, col).rfind("Slot", 0), 0u) << col;
        EXPECT_NE(f.Cell(0, col).rfind("Reserved", 0), 0u) << col;
    }
    app.m_siteHooks.scheduler = nullptr;
}

}  // namespace
