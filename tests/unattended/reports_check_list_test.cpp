// The periodic check list on seeded SQLite and PostgreSQL databases.

#include "reports_fixture.h"

#include "model/multi_lang.h"
#include "sites/ado_resultset.h"
#include "unattended/periodic_check_list.h"

namespace {

using Line = CSQLEnterpriseManagerPriodicCheckList::Line;

// Each test seeds the status table, builds a list for some accounts and loads it with
// OnInitDialog. From then on the list holds its own lines, and OnDelete takes indexes into them.
// After a delete, most tests compare Lines() with Stored(), since the list and the table must lose
// the same entries.
class CheckList : public ::testing::TestWithParam<TestServer> {
protected:
    // A fatal failure here keeps gtest from running the test body on a database that did not open.
    void SetUp() override { ASSERT_TRUE(db.ready()) << db.error(); }

    // Reads the table directly, without the list under test. Rows of one account come oldest
    // first, the order the tests expect from the list too.
    std::vector<Line> Stored() {
        std::vector<Line> lines;
        CADOResultset rs;
        EXPECT_EQ(db.connection().OpenResultset("SELECT " + db.Q("Account#") + ", " + db.Q("Status") + " FROM " +
                                                    db.Q("StatusTable") + " ORDER BY " + db.Q("Account#") + ", " +
                                                    db.Q("TimeNDate"),
                                                &rs),
                  1);
        for (; !rs.IsEOF(); rs.MoveNext())
            lines.push_back({rs.GetField(0).GetValueText(), rs.GetField(1).GetValueText()});
        return lines;
    }

    TestContext test;
    ReportDatabase db{GetParam()};
};

TEST_P(CheckList, ListsEveryChosenAccountHoweverManyInAccountOrder) {
    // More accounts than one statement of 2001 characters held.
    std::vector<std::string> accounts;
    std::vector<Line> expected;
    // Accounts are handed over from highest to lowest, so the ascending order of the lines must
    // come from the list. A third have no rows, which leaves 300 with one each and one extra for
    // ACCOUNT-0001: 301 lines.
    for (int i = 449; i >= 0; --i) {
        char account[32];
        // The number is padded to four digits so that text order and number order agree.
        std::snprintf(account, sizeof account, "ACCOUNT-%04d", i);
        accounts.push_back(account);
        if (i % 3 == 0) continue;  // some accounts have no rows
        db.AddStatus(account, "Low battery", "2026-03-09 10:00:00");
    }
    db.AddStatus("NOT-CHOSEN", "Tamper", "2026-03-09 10:00:00");
    // An hour later than the account's other row, so it must come second. Sorted by status text,
    // "AC failure" would come first.
    db.AddStatus("ACCOUNT-0001", "AC failure", "2026-03-09 11:00:00");
    for (int i = 0; i < 450; ++i) {
        if (i % 3 == 0) continue;
        char account[32];
        std::snprintf(account, sizeof account, "ACCOUNT-%04d", i);
        expected.push_back({account, "Low battery"});
        if (i == 1) expected.push_back({account, "AC failure"});
    }
    accounts.push_back("ACCOUNT-0002");  // chosen twice, listed once
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), accounts);
    list.OnInitDialog();
    EXPECT_EQ(list.Lines(), expected);
    // Delete stays off until a line has been clicked.
    EXPECT_FALSE(list.IsDeleteEnabled());
}

TEST_P(CheckList, DeletingALineDeletesEveryEqualRowAndEveryLineShowingIt) {
    db.AddStatus("A", "Low battery", "2026-03-09 10:00:00");
    db.AddStatus("A", "Tamper", "2026-03-09 10:30:00");
    db.AddStatus("A", "Low battery", "2026-03-09 11:00:00");
    db.AddStatus("B", "Low battery", "2026-03-09 12:00:00");
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), {"A", "B"});
    list.OnInitDialog();
    // The lines are A Low battery, A Tamper, A Low battery, B Low battery.
    ASSERT_EQ(list.Lines().size(), 4u);
    list.OnClickList();
    EXPECT_TRUE(list.IsDeleteEnabled());
    list.OnDelete({0});
    // Both rows of A with that status are gone, so both lines go.
    const std::vector<Line> left = {{"A", "Tamper"}, {"B", "Low battery"}};
    EXPECT_EQ(Stored(), left);
    EXPECT_EQ(list.Lines(), left);
    // A finished delete takes the selection away, so the button is off until the next click, but
    // the list can be used again.
    EXPECT_FALSE(list.IsDeleteEnabled());
    EXPECT_TRUE(list.IsListEnabled());
}

TEST_P(CheckList, DeletesExactlyTheSelectedLinesWhereverTheyAre) {
    for (const char* account : {"A", "B", "C", "D", "E"}) db.AddStatus(account, "Zone alarm", "2026-03-09 10:00:00");
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), {"E", "D", "C", "B", "A"});
    list.OnInitDialog();
    list.OnClickList();
    list.OnDelete({4, 0, 2});
    const std::vector<Line> left = {{"B", "Zone alarm"}, {"D", "Zone alarm"}};
    EXPECT_EQ(list.Lines(), left);
    EXPECT_EQ(Stored(), left);
}

TEST_P(CheckList, NothingSelectedDeletesNothingAndDisablesDelete) {
    db.AddStatus("A", "Tamper", "2026-03-09 10:00:00");
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), {"A"});
    list.OnInitDialog();
    list.OnClickList();
    // An empty selection reaches the handler although the click had enabled the button; it has to
    // end with Delete off and the row still stored.
    list.OnDelete({});
    EXPECT_FALSE(list.IsDeleteEnabled());
    EXPECT_EQ(list.Lines().size(), 1u);
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_P(CheckList, AFailedDeleteKeepsItsLineAndTheRest) {
    db.AddStatus("A", "Tamper", "2026-03-09 10:00:00");
    db.AddStatus("B", "Tamper", "2026-03-09 10:00:00");
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), {"A", "B"});
    list.OnInitDialog();
    // Dropped after the lines were loaded, so the list still shows two entries but the deletes
    // below must fail.
    db.Run("DROP TABLE " + db.Q("StatusTable"));
    list.OnClickList();
    list.OnDelete({0, 1});
    EXPECT_EQ(list.Lines().size(), 2u);
    // The list must be usable again after a failure as well, not just after a delete that worked.
    EXPECT_TRUE(list.IsListEnabled());
}

INSTANTIATE_TEST_SUITE_P(Servers, CheckList, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL), ServerName);

}  // namespace
