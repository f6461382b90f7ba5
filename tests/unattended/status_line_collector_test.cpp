#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unattended/status_line_collector.h"

namespace {

// Records the status rows passed on to it.
class StatusRows : public CKeypilotInterface {
public:
    bool InsertLine(int, const std::string&) override { return false; }
    int GetLineCount() const override { return 0; }
    bool ClearLines() override { return false; }
    void SetDisplayText(int, const std::string&) override {}
    int UpdateStatus(int table_id, int row, const std::string& field, const std::string& value) override {
        rows.push_back(std::to_string(table_id) + "/" + std::to_string(row) + " " + field + "=" + value);
        return 1;
    }
    void EnableControls(bool, bool) override {}
    std::vector<std::string> rows;
};

// The lines end up as the keypad would list them: a status read clears the
// list and appends, a message line arriving meanwhile goes on top.
TEST(StatusLineCollector, KeepsTheLinesAsTheKeypadListsThem) {
    StatusRows status_rows;
    StatusLineCollector collector(&status_rows);
    collector.InsertLine(-1, "stale");
    EXPECT_TRUE(collector.ClearLines());
    collector.InsertLine(-1, "Zone(01) Kitchen: Alarm");
    collector.InsertLine(-1, "AC failure");
    collector.InsertLine(0, "Message");
    collector.InsertLine(7, "Low battery");
    EXPECT_EQ(collector.Lines(), (std::vector<std::string>{"Message", "Zone(01) Kitchen: Alarm", "AC failure",
                                                           "Low battery"}));
    EXPECT_EQ(collector.GetLineCount(), 4);

    EXPECT_EQ(collector.UpdateStatus(49, 1, "Status1", "Armed"), 1);
    EXPECT_EQ(status_rows.rows, (std::vector<std::string>{"49/1 Status1=Armed"}));
    StatusLineCollector alone;
    EXPECT_EQ(alone.UpdateStatus(49, 1, "Status1", "Armed"), 0);
}

}  // namespace
