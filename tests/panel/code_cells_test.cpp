// The checks of code and identity cells before a value is stored.

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "panel/panel.h"
#include "site_fixture.h"

namespace {

// Codes in the account table (installer 522, master 524 of a newer model),
// user codes, the duress code, download codes, keyfob identities.
std::string CodeModel(int type, int subtype) {
    return "model: name = Codes; type = " + std::to_string(type) + "; subtype = " + std::to_string(subtype) +
           "; template = Codes.tvx; flags = 0x10; family = 1; version = 8\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Installer; type = panel-value; kind = hex-display|hex-digits|code; address = 522; bits = "
           "16\n"
           "column: name = Master; type = panel-value; kind = hex-display|hex-digits|code; address = 524; bits = 16\n"
           "column: name = Download; type = panel-value; kind = hex-display|hex-digits|code; address = 526; bits = 16\n"
           "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 6\n"
           "column: name = #; type = row-number\n"
           "column: name = Code; type = panel-value; kind = hex-display|hex-digits; address = 0x300; bits = 16; step = "
           "2\n"
           "table: id = 3; name = Codes; flags = single; kind = 3; rows = 1\n"
           "column: name = Duress; type = panel-value; kind = hex-display|hex-digits; address = 0x320; bits = 16; "
           "text-id = 42924\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 3\n"
           "column: name = #; type = row-number\n"
           "column: name = Keyfob ID; type = panel-value; kind = hex-display|hex-digits8; address = 0x400; bits = 32; "
           "step = 4; text-id = 35183\n";
}

class CodeCells : public ::testing::Test {
protected:
    void SetUp() override {
        site.WriteModel("codes", CodeModel(1, 40));
        site.Open("codes");
        site.views.grid = true;  // columns found by their titles
        Set(0, 0, "9999");       // installer
        Set(0, 1, "1111");       // master
        Set(3, 0, "7777");       // duress
        Set(2, 1, "2222", 4);
    }
    void Set(int table, int column, const std::string& text, int row = 0) {
        site.Table(table).SetValue(row, column, text);
    }
    bool Check(int table, int column, int row, const std::string& text, bool messages = true) {
        site.test.presenter.shown.clear();
        return thePanel().ValidateCodeCell(&site.Table(table), column, row, text, messages);
    }
    int ShownId() const {
        const auto& shown = site.test.presenter.shown;
        if (shown.empty()) return 0;
        const std::string& caption = shown.back().caption;
        const std::size_t open = caption.rfind('[');
        return open == std::string::npos ? -1 : std::stoi(caption.substr(open + 1));
    }

    SiteFixture site;
};

TEST_F(CodeCells, CodesThatMustDiffer) {
    struct Case {
        int table, column, row;
        const char* text;
        bool accepted;
        int message;
    };
    const Case cases[] = {
        {2, 1, 0, "0000", false, 0},      // the first user code cannot be unset
        {2, 1, 3, "0000", true, 0},       // the others can
        {2, 1, 1, "1111", false, 33083},  // a user code equal to the master code
        {2, 1, 1, "9999", false, 33083},  // ... to the installer code
        {2, 1, 1, "7777", false, 33083},  // ... to the duress code
        {2, 1, 1, "4321", true, 0},
        {0, 1, 0, "2222", false, 33083},  // the master code equal to the fifth user code
        {0, 0, 0, "7777", false, 33083},
        {3, 0, 0, "1111", false, 33083},  // duress equal to the master code
        {3, 0, 0, "0000", true, 0},       // an unset duress code always passes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.table, c.column, c.row, c.text), c.accepted) << c.table << "/" << c.column << " " << c.text;
        EXPECT_EQ(ShownId(), c.message) << c.table << "/" << c.column << " " << c.text;
    }
    EXPECT_FALSE(Check(2, 5, 0, "1234"));  // out of range
    EXPECT_FALSE(Check(2, 1, 9, "1234"));
}

TEST_F(CodeCells, ADownloadCodeOfZerosIsAskedFor) {
    site.test.presenter.answers.push_back(platform::mb::IdCancel);
    EXPECT_FALSE(Check(0, 2, 0, "0000"));
    EXPECT_EQ(ShownId(), 43040);
    site.test.presenter.answers.push_back(platform::mb::IdOk);
    EXPECT_TRUE(Check(0, 2, 0, "0000"));
    EXPECT_TRUE(Check(0, 2, 0, "0000", false));
    EXPECT_EQ(ShownId(), 0);
}

TEST_F(CodeCells, KeyfobIdentitiesInTheirRangeAndUnique) {
    site.Table(6).SetValue(0, 1, "00001500");  // stored with its byte pairs reversed: 00150000
    EXPECT_FALSE(Check(6, 1, 1, "0014FFFF"));
    EXPECT_EQ(ShownId(), 43042);
    EXPECT_FALSE(Check(6, 1, 1, "00150000"));
    EXPECT_EQ(ShownId(), 43041);
    EXPECT_TRUE(Check(6, 1, 0, "00150000"));  // its own row does not count
    EXPECT_TRUE(Check(6, 1, 1, "00160001"));
    EXPECT_FALSE(Check(6, 1, 1, "0015G000"));
    EXPECT_EQ(ShownId(), 43042);
    EXPECT_TRUE(Check(6, 1, 1, "00000000"));
}

}  // namespace
