// The periodic check reports on seeded SQLite and PostgreSQL databases, run
// through the report dialog as the operator runs them.

#include "reports_fixture.h"

#include "sample_report.h"

namespace {

using Kind = CSQLEnterpriseManager::ReportKind;

class PeriodicReport : public ReportDialogTest {
protected:
    // SetUp's clock, 2026-03-10 15:45, written day first and without leading zeros in the date.
    // These three rows take indexes 0 to 2, so a report's body starts at index 3.
    const Rows kHeader = {{"Report Date:10/3/2026,Report Time:15:45"}, {}, {"Periodic Check Report"}};

    // ShownRows is compared as a whole, so a case that uses this also fails on extra, missing or
    // reordered rows.
    Rows Expected(Rows body) const {
        Rows rows = kHeader;
        rows.insert(rows.end(), body.begin(), body.end());
        return rows;
    }
    // Kind 0 with only one of its two options on.
    Rows RunStatusWith(CSQLEnterpriseManager::Option only) {
        // OnOption toggles, so the other option is switched only if GetOption says it is on; an
        // unconditional call could turn it on instead. The wanted option is not touched and must
        // already be on, as it is in a fresh dialog.
        Dialog();
        const auto other = only == CSQLEnterpriseManager::kPeriodicErrors ? CSQLEnterpriseManager::kPeriodicMissed
                                                                          : CSQLEnterpriseManager::kPeriodicErrors;
        if (Dialog().GetOption(other)) Dialog().OnOption(other);
        return RunKind(Kind::kPeriodicCheckStatus);
    }
};

TEST_P(PeriodicReport, AnEmptyDatabaseGivesThreeNothingFoundTitlesAndNoListOfAccounts) {
    // Both options are on at the start, so all three sections appear, each as an empty row
    // followed by its title.
    EXPECT_EQ(RunKind(Kind::kPeriodicCheckStatus),
              Expected({{}, {"No problem found"}, {}, {"No failed sessions"}, {}, {"No missed accounts"}}));
    const reports::ReportSheet& sheet = Dialog().Sheet();
    // Cell counts rows and columns from 1: row 1 is the date line, row 3 the report title and row
    // 5 the first section title, which is index 4 in the shown rows.
    EXPECT_EQ(sheet.Cell(1, 1).font, (reports::SheetFont{10, true, false}));
    EXPECT_EQ(sheet.Cell(3, 1).font, (reports::SheetFont{13, true, true}));
    EXPECT_EQ(sheet.Cell(5, 1).font, (reports::SheetFont{12, false, true}));
    // The next line dereferences the pointer, so a missing merge has to end the test here.
    ASSERT_NE(sheet.MergeAt(5, 1), nullptr);
    EXPECT_EQ(*sheet.MergeAt(5, 1), (reports::SheetRange{5, 1, 5, 5}));
}

TEST_P(PeriodicReport, BothOptionsOffStillExportsTheHeaderAndTitle) {
    // Each option starts on, so one toggle turns it off. No section is left to write, yet the
    // report is still exported and opened once, as the single entry in opened shows.
    Dialog().OnOption(CSQLEnterpriseManager::kPeriodicErrors);
    Dialog().OnOption(CSQLEnterpriseManager::kPeriodicMissed);
    EXPECT_EQ(RunKind(Kind::kPeriodicCheckStatus), kHeader);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_P(PeriodicReport, AProblemCountsWhenItIsStrictlyAfterMidnightOfTheStartDate) {
    // The three times straddle the limit 2026-03-05 00:00:00. A1, one second later, is reported;
    // B2, exactly on it, and C3, one second before, are not. A comparison with >= would let B2 in.
    db.AddStatus("A1", "Low battery", "2026-03-05 00:00:01");
    db.AddStatus("B2", "Tamper", "2026-03-05 00:00:00");
    db.AddStatus("C3", "AC failure", "2026-03-04 23:59:59");
    Dialog().SetStartDate(2026, 3, 5);
    EXPECT_EQ(RunStatusWith(CSQLEnterpriseManager::kPeriodicErrors), Expected({{},
                                                                               {"Periodic check problems"},
                                                                               {},
                                                                               {"Account", "Report Time"},
                                                                               {"A1", "5/3/2026 00:00:01"},
                                                                               {"Status"},
                                                                               {"Low battery"},
                                                                               {},
                                                                               {"No failed sessions"}}));
}

TEST_P(PeriodicReport, ProblemsAreGroupedByAccountInTimeOrder) {
    // Rows go in out of order, B before A and A's 12:00 before its 10:00, so the expected order
    // can only come from the report's own sorting. Each account gets one block whose Report Time
    // is its earliest problem, 10:00:00 for A.
    db.AddStatus("B", "Zone 4 alarm", "2026-03-09 08:00:00");
    db.AddStatus("A", "Tamper | lid", "2026-03-09 12:00:00");
    db.AddStatus("A", "Low battery\nzone 2", "2026-03-09 10:00:00");
    db.AddStatus("A", "AC failure", "2026-03-09 14:00:00");
    // Left out of A's block because it reports that all is well. C's text below is listed as a
    // problem, since it is not the OK text of the language in use.
    db.AddStatus("A", "Control Panel OK", "2026-03-09 15:00:00");
    db.AddStatus("C", "Zentrale OK", "2026-03-09 15:00:00");  // another language's OK text
    Dialog().SetStartDate(2026, 3, 9);
    EXPECT_EQ(RunStatusWith(CSQLEnterpriseManager::kPeriodicErrors), Expected({{},
                                                                               {"Periodic check problems"},
                                                                               {},
                                                                               {"Account", "Report Time"},
                                                                               {"A", "9/3/2026 10:00:00"},
                                                                               {"Status"},
                                                                               {"Low battery\nzone 2"},
                                                                               {"Tamper | lid"},
                                                                               {"AC failure"},
                                                                               {},
                                                                               {"Account", "Report Time"},
                                                                               {"B", "9/3/2026 08:00:00"},
                                                                               {"Status"},
                                                                               {"Zone 4 alarm"},
                                                                               {},
                                                                               {"Account", "Report Time"},
                                                                               {"C", "9/3/2026 15:00:00"},
                                                                               {"Status"},
                                                                               {"Zentrale OK"},
                                                                               {},
                                                                               {"No failed sessions"}}));
}

TEST_P(PeriodicReport, FailedSessionsAreTheLastSessionsAfterTheStartThatDidNotEndOk) {
    // S1 and S3 are listed: both ran after 5 March and ended with something other than "OK". S2
    // drops out for its "OK", and S4 because its last session, on 1 March, is before the start
    // date. The next periodic time plays no part, as S3's 1900 date shows.
    db.AddSite("S1", "UC", At("2026-03-06 10:00:00"), At("2026-03-20 10:00:00"));
    db.AddSite("S2", "OK", At("2026-03-06 10:00:00"), At("2026-03-20 10:00:00"));
    db.AddSite("S3", "ACTIVE", At("2026-03-07 11:30:00"), At("1900-01-01 00:00:00"));
    db.AddSite("S4", "F", At("2026-03-01 10:00:00"), At("2026-03-20 10:00:00"));
    Dialog().SetStartDate(2026, 3, 5);
    EXPECT_EQ(RunStatusWith(CSQLEnterpriseManager::kPeriodicErrors), Expected({{},
                                                                               {"No problem found"},
                                                                               {},
                                                                               {"Periodic check session failed"},
                                                                               {"Account", "Perioidc Time", "Status"},
                                                                               {"S1", "6/3/2026 10:00:00", "UC"},
                                                                               {"S3", "7/3/2026 11:30:00", "ACTIVE"}}));
}

TEST_P(PeriodicReport, MissedChecksAreOverdueByTheDatabaseServersClock) {
    // The program's clock is years behind the server's: only the server's
    // tells what is overdue.
    now = LocalTime("2001-01-01 12:00:00");
    // The due times are built around the real clock because the server compares them with its own.
    // Whole days of distance keep the result the same if the test runs slowly or the clocks differ
    // by some hours.
    const std::time_t real_now = std::time(nullptr);
    auto local = [](std::time_t t) {
        const DateTimeFields f = CService::LocalFields(t);
        return odbc::DateTime{f.year, f.month, f.day, f.hour, f.minute, f.second};
    };
    // Due a day ago, so this is the one missed check. M2 is due in two days and is not overdue.
    db.AddSite("M1", "OK", local(real_now - 2 * 86400), local(real_now - 86400));
    db.AddSite("M2", "OK", local(real_now - 2 * 86400), local(real_now + 2 * 86400));
    // A next time in 1900 is neither overdue nor unset: M3 appears in neither list.
    db.AddSite("M3", "OK", local(real_now - 2 * 86400), At("1900-01-01 00:00:00"));
    // N1 has no next time and N2 has never had a session, although its next time is set. Either
    // gap puts an account in the list of those without a periodic check.
    db.AddSite("N1", "OK", local(real_now - 2 * 86400), odbc::Value::null());
    db.AddSite("N2", odbc::Value::null(), odbc::Value::null(), local(real_now + 86400));
    Dialog().SetStartDate(2000, 1, 1);
    const Rows rows = RunStatusWith(CSQLEnterpriseManager::kPeriodicMissed);
    // The nine rows after the header are an empty row, the title, the column names, M1, a
    // separating row, the second title, its column name, N1 and N2. A wrong count must stop the
    // test before the fixed indexes below are used.
    ASSERT_EQ(rows.size(), kHeader.size() + 9) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[4], (std::vector<std::string>{"Missed perioidic check"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"Account", "Periodic check expected time"}));
    // Only the account is compared, since the expected time beside it changes with each run.
    EXPECT_EQ(rows[6][0], "M1");
    EXPECT_EQ(Rows(rows.begin() + 8, rows.end()),
              (Rows{{"The following accounts were not set with periodic check:"}, {"Account"}, {"N1"}, {"N2"}}));
}

TEST_P(PeriodicReport, ByAccountGivesThePeriodicColumnsAndEveryStatusOrNA) {
    db.AddSite("A", "UC", At("2026-03-06 10:00:00"), At("2026-03-20 10:00:00"));
    db.AddStatus("A", "Low battery", "2026-03-06 10:00:00");
    db.AddStatus("A", "Tamper", "2026-03-06 10:00:01");
    // A site row with only nulls still gets the periodic columns, but shows just the account. B
    // has no status rows either, so "N/A" stands in their place.
    db.AddSite("B", odbc::Value::null(), odbc::Value::null(), odbc::Value::null());
    // C has no site row, so its part of the report starts directly at "Status", with no periodic
    // columns and no empty row before it.
    db.AddStatus("C", "AC failure", "2020-01-01 00:00:00");  // the start date plays no part
    Dialog().SetKind(Kind::kPeriodicCheckByAccount);
    // Site names are matched to accounts without regard to case or the .tvx ending: "a.TVX" finds
    // A, "b" finds B. They must be set before OnSelectAccounts, which asks the chooseSites
    // callback for them.
    sites_chosen = {"a.TVX", "b", "c.tvx"};
    Dialog().OnSelectAccounts();
    EXPECT_EQ(RunKind(Kind::kPeriodicCheckByAccount),
              Expected({{},
                        {"Account", "Last periodic check", "Status", "Next periodic check"},
                        {"A", "6/3/2026 10:00:00", "UC", "20/3/2026 10:00:00"},
                        {"Status"},
                        {"Low battery"},
                        {"Tamper"},
                        {},
                        {"Account", "Last periodic check", "Status", "Next periodic check"},
                        {"B"},
                        {"Status"},
                        {"N/A"},
                        {"Status"},
                        {"AC failure"}}));
}

TEST_P(PeriodicReport, TwelveHourClockShowsMonthFirstDatesAndAmPm) {
    // Set before the first call to Dialog(), so the dialog starts up with the twelve-hour clock.
    is24 = false;
    db.AddStatus("A", "Low battery", "2026-03-09 14:05:00");
    Dialog().SetStartDate(2026, 3, 9);
    EXPECT_EQ(Dialog().GetDateFormat(), "M-dd-yyyy");
    const Rows rows = RunStatusWith(CSQLEnterpriseManager::kPeriodicErrors);
    // Index 7 is read below: three header rows, an empty row, the section title, another empty row
    // and the column names come before it.
    ASSERT_GT(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Report Date:3-10-2026,Report Time:03:45 PM"}));
    // 14:05 becomes 02:05 PM, with a padded hour, while month and day have no leading zero.
    // Problem times carry seconds; the report time in row 0 does not.
    EXPECT_EQ(rows[7], (std::vector<std::string>{"A", "3-9-2026 02:05:00 PM"}));
}

// Each case runs once per server, which also holds the queries behind the dialog to the same
// results on both.
INSTANTIATE_TEST_SUITE_P(Servers, PeriodicReport, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         ServerName);

}  // namespace
