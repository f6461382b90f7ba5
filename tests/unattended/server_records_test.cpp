#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "batch_database.h"
#include "model/table_def.h"
#include "unattended/batch_codes.h"
#include "unattended/server_records.h"

namespace {

constexpr const char* kOk = "Control Panel OK";

class ServerRecordsTest : public BatchDatabase {
protected:
    // Inserts into `table` whose `column` reads "REFUSED" fail from now on.
    void RefuseInserts(const std::string& table, const std::string& column) {
        const std::string name = q("refuse_" + table);
        if (db.server() == TestServer::SQLite) {
            Run("CREATE TRIGGER " + name + " BEFORE INSERT ON " + q(table) + " WHEN NEW." + q(column) +
                    " = 'REFUSED' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                {});
        } else {
            Run("CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NEW." + q(column) +
                    " = 'REFUSED' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $f$",
                {});
            Run("CREATE TRIGGER " + name + " BEFORE INSERT ON " + q(table) + " FOR EACH ROW EXECUTE FUNCTION " + name +
                    "()",
                {});
        }
    }
    // The rows of a query, each as its texts joined by "|".
    std::vector<std::string> Rows(const std::string& sql, const std::vector<odbc::Value>& params) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        std::vector<std::string> rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < static_cast<int>(rs.GetFields().GetCount()); ++i)
                row += (i ? "|" : "") + rs.GetField(i).GetValue().GetText();
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> StatusRows(const std::string& account) {
        return Rows("SELECT " + q("Status") + " FROM " + q("StatusTable") + " WHERE " + q("Account#") + " = ? AND " +
                        q("TimeNDate") + " IS NOT NULL ORDER BY " + q("Status"),
                    {account});
    }
    std::vector<std::string> EventRows(const std::string& account) {
        return Rows("SELECT " + q("ZoneOrUser") + ", " + q("ZoneName") + ", " + q("EventType") + ", " +
                        q("EventDate") + ", " + q("EventTime") + " FROM " + q("EventLogsTable") + " WHERE " +
                        q("Account#") + " = ? ORDER BY " + q("SeriaNo"),
                    {account});
    }
    std::vector<std::string> ZoneRows(const std::string& account) {
        return Rows("SELECT " + q("Zone#") + ", " + q("Type") + ", " + q("Name") + ", " + q("Chime") + " FROM " +
                        q("ZoneDefinition") + " WHERE " + q("Account") + " = ? ORDER BY " + q("Zone#"),
                    {account});
    }
    std::vector<std::string> PeriodicColumns(const std::string& account) {
        return Rows("SELECT " + q("NextPeriodicTime") + ", " + q("LastPeriodicStatus") + ", CASE WHEN " +
                        q("LastPeriodicTimeNDate") + " IS NULL THEN 'never' ELSE 'recorded' END FROM " +
                        q("PanelSite") + " WHERE " + q("Account") + " = ?",
                    {account});
    }
    void AddSite(const std::string& account) {
        Run("INSERT INTO " + q("PanelSite") + " (" + q("Account") + ") VALUES (?)", {account});
    }

    void SetUp() override {
        BatchDatabase::SetUp();
        if (!HasFatalFailure()) records.emplace(*connection, kOk);
    }

    std::optional<ServerRecords> records;
};

// One event of the sample log; its texts tell which it is.
PanelEvent Event(int n, const std::string& zone_name = "Kitchen") {
    return {"Zone " + std::to_string(n % 3 + 1), zone_name, "Alarm " + std::to_string(n), "02/07/12",
            "10:" + std::to_string(10 + n)};
}
std::vector<PanelEvent> Log(int first, int last) {
    std::vector<PanelEvent> events;
    for (int n = first; n <= last; ++n) events.push_back(Event(n));
    return events;
}
std::string Row(const PanelEvent& e) {
    return e.zoneOrUser + "|" + e.zoneName + "|" + e.eventType + "|" + e.date + "|" + e.time;
}
std::vector<std::string> RowsOf(const std::vector<PanelEvent>& events) {
    std::vector<std::string> rows;
    for (const PanelEvent& e : events) rows.push_back(Row(e));
    return rows;
}

// A status report replaces the account's rows as a whole, timed by the
// server; other accounts keep theirs. Only lines other than the OK text
// are problems; a report without lines leaves no rows.
TEST_P(ServerRecordsTest, StatusReportReplacesTheAccountsRows) {
    ASSERT_TRUE(records->WriteStatusTable("OTHER", {"Tamper"}));
    ASSERT_TRUE(records->WriteStatusTable("SHOP1", {"Old line 1", "Old line 2", "Old line 3"}));

    const std::vector<std::string> report = {"Zone(01) Kitchen: Alarm", "AC failure"};
    ASSERT_TRUE(records->WriteStatusTable("SHOP1", report));
    EXPECT_EQ(StatusRows("SHOP1"), (std::vector<std::string>{"AC failure", "Zone(01) Kitchen: Alarm"}));
    EXPECT_TRUE(records->HasReportedProblem(report));

    ASSERT_TRUE(records->WriteStatusTable("SHOP1", {kOk}));
    EXPECT_EQ(StatusRows("SHOP1"), (std::vector<std::string>{kOk}));
    EXPECT_FALSE(records->HasReportedProblem({kOk}));
    EXPECT_FALSE(records->HasReportedProblem({}));

    ASSERT_TRUE(records->WriteStatusTable("SHOP1", {}));
    EXPECT_TRUE(StatusRows("SHOP1").empty());
    EXPECT_EQ(StatusRows("OTHER"), (std::vector<std::string>{"Tamper"}));
}

// A report that cannot be stored whole leaves the previous one whole; the
// same for the zones.
TEST_P(ServerRecordsTest, AFailedReplaceKeepsTheOldRows) {
    ASSERT_TRUE(records->WriteStatusTable("SHOP1", {"Old line 1", "Old line 2"}));
    ASSERT_TRUE(records->WriteZoneDefinition("SHOP1", {{"1", "Perimeter", "Door", "Yes", "On"}}));
    RefuseInserts("StatusTable", "Status");
    RefuseInserts("ZoneDefinition", "Name");

    EXPECT_FALSE(records->WriteStatusTable("SHOP1", {"New line", "REFUSED", "Another"}));
    EXPECT_EQ(StatusRows("SHOP1"), (std::vector<std::string>{"Old line 1", "Old line 2"}));
    EXPECT_FALSE(records->WriteZoneDefinition(
        "SHOP1", {{"1", "Perimeter", "Hall", "Yes", "On"}, {"2", "Interior", "REFUSED", "Yes", "Off"}}));
    EXPECT_EQ(ZoneRows("SHOP1"), (std::vector<std::string>{"1|Perimeter|Door|On"}));
}

// The zones in use are those whose fourth column reads "Yes" in any case;
// they replace the account's rows.
TEST_P(ServerRecordsTest, ZonesInUseReplaceTheAccountsZones) {
    ASSERT_TRUE(records->WriteZoneDefinition("SHOP1", {{"9", "Old", "Gone", "Yes", "Off"}}));
    ASSERT_TRUE(records->WriteZoneDefinition("OTHER", {{"1", "Perimeter", "Gate", "yes", "Off"}}));
    const std::vector<ZoneRowTexts> zones = {
        {"1", "Perimeter", "Door", "Yes", "On"},  {"2", "Interior", "Hall", "YES", "Off"},
        {"3", "Interior", "Stairs", "yes", "On"}, {"4", "Interior", "Attic", "No", "On"},
        {"5", "Perimeter", "Garage", "", "Off"},  {"6", "24 hours", "Safe", "Yes ", "Off"},
    };
    ASSERT_TRUE(records->WriteZoneDefinition("SHOP1", zones));
    EXPECT_EQ(ZoneRows("SHOP1"), (std::vector<std::string>{"1|Perimeter|Door|On", "2|Interior|Hall|Off",
                                                           "3|Interior|Stairs|On"}));
    EXPECT_EQ(ZoneRows("OTHER"), (std::vector<std::string>{"1|Perimeter|Gate|Off"}));
    ASSERT_TRUE(records->WriteZoneDefinition("SHOP1", {}));
    EXPECT_TRUE(ZoneRows("SHOP1").empty());
}

// Each call stores the events after the newest stored one; the first call
// stores the whole log. With two equal events in the log, the later one
// counts as the stored one.
TEST_P(ServerRecordsTest, EventsAfterTheNewestStoredAreAppended) {
    bool ok = false;
    EXPECT_FALSE(records->ReadLastStoredEvent("SHOP1", &ok).has_value());
    EXPECT_TRUE(ok);

    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(1, 4)));
    ASSERT_TRUE(records->AppendEventLog("OTHER", Log(1, 2)));
    EXPECT_EQ(records->ReadLastStoredEvent("SHOP1"), Event(4));

    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(1, 7)));
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(Log(1, 7)));
    // Nothing new: nothing stored.
    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(1, 7)));
    ASSERT_TRUE(records->AppendEventLog("SHOP1", std::vector<PanelEvent>{}));
    EXPECT_EQ(EventRows("SHOP1").size(), 7u);

    // Event 7 again later in the log (the same texts): the search from the
    // end stops at that later one, so only what follows it is new.
    std::vector<PanelEvent> log = Log(5, 8);
    log.push_back(Event(7));
    log.push_back(Event(9));
    ASSERT_TRUE(records->AppendEventLog("SHOP1", log));
    std::vector<PanelEvent> expected = Log(1, 7);
    expected.push_back(Event(9));
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(expected));
    EXPECT_EQ(EventRows("OTHER"), RowsOf(Log(1, 2)));
}

// When the newest stored event is no longer in the log as stored (the log
// wrapped past it, or a zone was renamed so its texts changed), the events
// of the log that are already stored are not stored again.
TEST_P(ServerRecordsTest, ALogWithoutTheNewestStoredEventStoresNoDuplicates) {
    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(1, 5)));
    // Zone 3's name changed: event 5 now reads otherwise.
    std::vector<PanelEvent> log = Log(3, 4);
    log.push_back(Event(5, "Larder"));
    log.push_back(Event(6));
    ASSERT_TRUE(records->AppendEventLog("SHOP1", log));
    std::vector<PanelEvent> expected = Log(1, 5);
    expected.push_back(Event(5, "Larder"));
    expected.push_back(Event(6));
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(expected));

    // A log that wrapped past every stored event is stored whole.
    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(20, 22)));
    for (const PanelEvent& e : Log(20, 22)) expected.push_back(e);
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(expected));

    // Equal events count as often as they are stored.
    ASSERT_TRUE(records->AppendEventLog("TWICE", {Event(1), Event(1), Event(2)}));
    ASSERT_TRUE(records->AppendEventLog("TWICE", {Event(1), Event(1), Event(1), Event(2, "Renamed")}));
    EXPECT_EQ(EventRows("TWICE"), (std::vector<std::string>{Row(Event(1)), Row(Event(1)), Row(Event(2)),
                                                            Row(Event(1)), Row(Event(2, "Renamed"))}));
}

// The events of a call are stored together or not at all, so the next
// call stores them all once.
TEST_P(ServerRecordsTest, AFailedAppendStoresNoneOfTheCallsEvents) {
    ASSERT_TRUE(records->AppendEventLog("SHOP1", Log(1, 2)));
    RefuseInserts("EventLogsTable", "EventType");
    std::vector<PanelEvent> log = Log(1, 4);
    log.push_back({"Zone 1", "Kitchen", "REFUSED", "02/07/12", "11:00"});
    EXPECT_FALSE(records->AppendEventLog("SHOP1", log));
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(Log(1, 2)));
    log.pop_back();
    ASSERT_TRUE(records->AppendEventLog("SHOP1", log));
    EXPECT_EQ(EventRows("SHOP1"), RowsOf(Log(1, 4)));
}

// The periodic columns: "ACTIVE" and the server's time when the account is
// read, the next call (1900-01-01 00:00 when none), then the status text.
TEST_P(ServerRecordsTest, PeriodicColumnsRecordTheCall) {
    AddSite("SHOP1");
    AddSite("OTHER");
    EXPECT_EQ(PeriodicColumns("SHOP1"), (std::vector<std::string>{"||never"}));

    ASSERT_TRUE(records->UpdatePeriodicColumns("SHOP1", ""));
    EXPECT_EQ(PeriodicColumns("SHOP1"), (std::vector<std::string>{"1900-01-01 00:00:00|ACTIVE|recorded"}));
    ASSERT_TRUE(records->UpdatePeriodicColumns("SHOP1", "2012-7-16 2:30"));
    EXPECT_EQ(PeriodicColumns("SHOP1"), (std::vector<std::string>{"2012-07-16 02:30:00|ACTIVE|recorded"}));
    EXPECT_FALSE(records->UpdatePeriodicColumns("SHOP1", "16/07/2012"));
    EXPECT_EQ(PeriodicColumns("SHOP1"), (std::vector<std::string>{"2012-07-16 02:30:00|ACTIVE|recorded"}));

    ASSERT_TRUE(records->UpdateLastPeriodicStatus("SHOP1", "UC"));
    EXPECT_EQ(PeriodicColumns("SHOP1"), (std::vector<std::string>{"2012-07-16 02:30:00|UC|recorded"}));
    EXPECT_EQ(PeriodicColumns("OTHER"), (std::vector<std::string>{"||never"}));
}

// A new site's receiver number comes from the newest On First Time task
// that is not deleted, from its line of that field.
TEST_P(ServerRecordsTest, ReceiverNumberComesFromTheNewestOnFirstTimeTask) {
    EXPECT_FALSE(records->ReadReceiverNumber("Receiver Number").has_value());
    const long older = AddTask(BatchTaskType::OnFirstTime, BatchTaskStatus::Finished);
    AddLine(older, {"Communication", "Receiver Number", "0", "11"});
    const long newer = AddTask(BatchTaskType::OnFirstTime, BatchTaskStatus::Finished);
    AddLine(newer, {"Communication", "Account", "0", "999"});
    AddLine(newer, {"Communication", "Receiver Number", "0", "22"});
    const long immediate = AddTask(BatchTaskType::Immediate, BatchTaskStatus::Waiting);
    AddLine(immediate, {"Communication", "Receiver Number", "0", "33"});
    const long deleted = AddTask(BatchTaskType::OnFirstTime, BatchTaskStatus::Deleted);
    AddLine(deleted, {"Communication", "Receiver Number", "0", "44"});

    EXPECT_EQ(records->ReadReceiverNumber("Receiver Number"), "22");
    EXPECT_FALSE(records->ReadReceiverNumber("Receiver number").has_value());
    EXPECT_FALSE(records->ReadReceiverNumber("Primary Phone").has_value());
    const long empty = AddTask(BatchTaskType::OnFirstTime, BatchTaskStatus::Finished);
    AddLine(empty, {"Communication", "Receiver Number", "0", ""});
    EXPECT_FALSE(records->ReadReceiverNumber("Receiver Number").has_value());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerRecordsTest, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         ServerName);

TEST(ServerRecordRules, TheDecodedLogAsEvents) {
    const std::vector<std::string> texts = {"1", "Zone 1", "Door", "Alarm", "02/07/12", "10:11",
                                            "2", "User 3", "",     "Arm",   "02/07/12", "10:12",
                                            "3", "Zone 2"};
    EXPECT_EQ(ServerRecords::EventsFromDecodedLog(texts),
              (std::vector<PanelEvent>{{"Zone 1", "Door", "Alarm", "02/07/12", "10:11"},
                                       {"User 3", "", "Arm", "02/07/12", "10:12"}}));
}

TEST(ServerRecordRules, FindsTheLastEqualEvent) {
    const std::vector<PanelEvent> log = {Event(1), Event(2), Event(1), Event(3)};
    EXPECT_EQ(ServerRecords::FindLastStoredEvent(log, Event(1)), 2);
    EXPECT_EQ(ServerRecords::FindLastStoredEvent(log, Event(3)), 3);
    EXPECT_EQ(ServerRecords::FindLastStoredEvent(log, Event(4)), -1);
    PanelEvent other_case = Event(2);
    other_case.eventType = "ALARM 2";
    EXPECT_EQ(ServerRecords::FindLastStoredEvent(log, other_case), -1);
    EXPECT_EQ(ServerRecords::FindLastStoredEvent({}, Event(1)), -1);
}

// The zone table's cells as they are shown; a short row reads empty cells.
TEST(ServerRecordRules, ZoneRowsOfTheZoneTable) {
    CTableDef zones;
    zones.AddRow(6);
    zones.AddRow(3);
    const char* cells[] = {"1", "Perimeter", "Door", "yes", "On", "extra"};
    for (int column = 0; column < 6; ++column) zones.SetValue(0, column, cells[column]);
    zones.SetValue(1, 0, "2");
    const auto rows = ServerRecords::ZoneRowsOf(zones);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Door");
    EXPECT_EQ(rows[0].chime, "On");
    EXPECT_TRUE(ServerRecords::IsZoneInUse(rows[0]));
    EXPECT_EQ(rows[1].zone, "2");
    EXPECT_EQ(rows[1].chime, "");
    EXPECT_FALSE(ServerRecords::IsZoneInUse(rows[1]));
}

TEST(ServerRecordRules, RowsGoUnderTheSitesKey) {
    EXPECT_EQ(ServerRecords::AccountOfSite("/data/sites/shop1.tvx"), "SHOP1");
    EXPECT_EQ(ServerRecords::AccountOfSite("/data/sites/12-3456.TVX"), "12-3456");
}

}  // namespace
