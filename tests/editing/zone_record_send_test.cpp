// The zone record's edits on a logged-in panel: a choice is stored in the
// table and the image at once, and reaches the panel only with Settings
// "Auto Send" "1".

#include <gtest/gtest.h>

#include <algorithm>

#include "editing/zone_record.h"
#include "model/app_services.h"
#include "model/service.h"
#include "model/table_def.h"
#include "session_fixture.h"

namespace {

constexpr std::uint32_t kLocationOfZone1 = 0x5040;
constexpr int kDen = 7;

class ZoneRecordSend : public SessionFixture {
protected:
    void SetUp() override {
        StartPanel("harbour64");
        ASSERT_TRUE(LogIn());
        panel->memory().clearWrites();
    }
    // Chooses "Den" as zone 1's location through the dialog.
    void ChooseDen() {
        AppContext& context = site.test.context();
        ZoneRecord dialog(context.panel(), context.app(), context.service(), context.service(), context.service(),
                          context.services().texts);
        dialog.recordTable = &site.Table(35);
        dialog.recordIndex = 0;
        dialog.OnInitDialog();
        const auto& headings = dialog.Headings();
        const int location =
            static_cast<int>(std::find(headings.begin(), headings.end(), "Location") - headings.begin());
        dialog.BeginEdit(location);
        ASSERT_EQ(dialog.CurrentEditor().kind, ZoneRecord::EditorKind::List);
        ASSERT_TRUE(dialog.CommitChoice(kDen));
        EXPECT_EQ(site.Table(35).GetValue(0, 2), "Den");
        EXPECT_EQ(ImageRange(kLocationOfZone1, 1)[0], kDen);
    }
};

TEST_F(ZoneRecordSend, WithoutAutoSendTheChoiceStaysInTheSite) {
    site.test.context().service().WriteSetting("Settings", "Auto Send", "0");
    ChooseDen();
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST_F(ZoneRecordSend, WithAutoSendTheChoiceIsSent) {
    site.test.context().service().WriteSetting("Settings", "Auto Send", "1");
    ChooseDen();
    loop.runFor(5000);
    EXPECT_EQ(PanelRange(kLocationOfZone1, 1)[0], kDen);
}

}  // namespace
