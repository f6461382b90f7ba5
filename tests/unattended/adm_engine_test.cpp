// The automatic download engine on a fake task source and a fake link, on
// virtual time, with a site of a sample model: the task loop, the account
// steps, the change records, and the faults it must not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "adm_fakes.h"
#include "model/tarv_doc.h"
#include "site_fixture.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"

namespace {

// Collects the engine's report lines and can also end a run: CADM::Run goes on until it is stopped
// in most of these tests, so a test names in stopOn the line after which it has seen enough, such
// as "Idle...".
class RecordingReport : public CADMReport {
public:
    std::vector<std::string> lines;
    std::string stopOn;  // a line that asks the engine to stop
    CADM* engine = nullptr;
    int steps = 0;

    void AddReportLine(const std::string& text) override {
        lines.push_back(text);
        // The line is stored before the stop is asked for, so the stopping line itself can be
        // counted. An empty stopOn or a missing engine switches this off.
        if (!stopOn.empty() && text == stopOn && engine) engine->SetStop(true);
    }
    void StartProgress(const TaskProgress&, const std::string&, const std::string&) override {}
    int StepProgress(int) override {
        ++steps;
        return 0;
    }
    // Compares whole lines, so the expected text must match exactly; a part of a line needs a
    // search like the one in the broken-file test.
    int Count(const std::string& text) const { return static_cast<int>(std::count(lines.begin(), lines.end(), text)); }
    bool Has(const std::string& text) const { return Count(text) > 0; }
};

// Runs CADM directly, without a dialog, against a sample site and fakes that a test prepares and
// reads. The engine is declared after the host, source, session and report it uses, so it is
// destroyed before them.
class Engine : public ::testing::Test {
protected:
    Engine() : host(site.test.context().service(), site.test.context().service(), site.test.context().app()) {
        site.BuildSample("classic30");
        site.Open("classic30");
        folder = std::filesystem::path(site.test.context().app().SitesFolder());
        // SaveSite and the broken-file test write straight into this folder.
        std::filesystem::create_directories(folder);
        Set("WaitBetween2Jobs", "1");
    }

    void Set(const char* entry, const std::string& value) {
        site.test.context().services().settings.WriteSetting("Advance", entry, value);
    }

    // Replaces the engine of an earlier call, which lets a test run several in a row; a reference
    // from that earlier call is dead afterwards. Source, session and report stay, so what they
    // recorded carries over unless the test clears it.
    CADM& Make(int kind) {
        engine = std::make_unique<CADM>(site.test.context().services(), site.test.loop, host, session,
                                        [this](int) { return std::make_unique<ForwardingSource>(source); });
        engine->SetDBType(kind);
        engine->SetReportSink(&report);
        // Without this link stopOn has no effect and a run that waits for its line would not end.
        report.engine = engine.get();
        return *engine;
    }

    // A site file of the sample model with a phone number, saved at a path
    // of the sites folder; the account's details point there.
    std::string SaveSite(const std::string& name) {
        CTarvDoc& doc = site.Document();
        CTableDef* account = doc.GetTableById(0);
        account->SetValue(0, doc.GetModel()->GetPrimaryPhoneField(), "5550100");
        const std::string path = (folder / (name + ".tvx")).string();
        EXPECT_TRUE(doc.OnSaveDocument(path));
        // With the lock file gone, the saved site does not look as if someone still had it open.
        CTarvDoc::DeleteLockFile(path);
        // The account the source hands out now leads to this file; tests with a missing or broken
        // file put their own details here.
        source.details = {name, path};
        return path;
    }

    SiteFixture site;
    AdmHostOverService host;
    FakeTaskSource source;
    FakeSession session;
    RecordingReport report;
    std::unique_ptr<CADM> engine;
    std::filesystem::path folder;
};

// Reduces the status writes to their codes, so one comparison checks number, order and values.
std::vector<int> Codes(const std::vector<StatusWrite>& writes) {
    std::vector<int> codes;
    for (const auto& w : writes) codes.push_back(w.code);
    return codes;
}

TEST_F(Engine, ConnectFailuresGetTheirCodesInOrder) {
    struct Case {
        bool denied, cancelled, unknown;
        const char* answer;
        int code;
    };
    // The first rows set several causes at once to show which wins: denied (20) over cancelled
    // (31), cancelled over an unknown model (22), and that over the modem's words. "BUSY NO
    // ANSWER" gives 11 and not 10, so no answer goes before busy. An error or an empty answer ends
    // in 19.
    const Case cases[] = {
        {true, true, true, "BUSY", 20},      {false, true, true, "BUSY", 31},   {false, false, true, "BUSY", 22},
        {false, false, false, "BUSY NO ANSWER", 11}, {false, false, false, "BUSY", 10},
        {false, false, false, "NO CARRIER", 12}, {false, false, false, "NO DIALTONE", 13},
        {false, false, false, "NO DIAL TONE", 13}, {false, false, false, "ERROR", 19}, {false, false, false, "", 19},
    };
    CADM& adm = Make(CADM::SqlServer);
    for (const Case& c : cases) {
        session.denied = c.denied;
        session.cancelled = c.cancelled;
        session.modelUnknown = c.unknown;
        session.modemAnswer = c.answer;
        EXPECT_EQ(adm.ConnectFailureStatus(), c.code) << c.answer;
    }
}

// Follows one account from the task source to the saved file: status 0, connection, the change,
// logout, status 1, save.
TEST_F(Engine, SqlPassWorksAnAccountAndSavesItsSite) {
    const std::string path = SaveSite("SHOP");
    // Dating the file back an hour makes the later save visible in its time, however coarse the
    // file system's clock is.
    const auto old_time = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old_time);
    source.codes = {-1};
    source.accountTasks = {7};
    source.changes = {{"Communication", "Telephone 1", "0", "5551"}};
    // The idle line comes once the account is done, so the stop does not cut into the work being
    // checked.
    report.stopOn = "Idle...";
    CADM& adm = Make(CADM::SqlServer);
    adm.Run();

    EXPECT_TRUE(report.Has("Starting Task# 7"));
    ASSERT_EQ(session.connectCalls, 1);
    EXPECT_EQ(session.clears, 1);
    EXPECT_EQ(session.logouts, 1);
    EXPECT_EQ(session.binding, 2);
    ASSERT_EQ(session.writes.size(), 1u) << testing::PrintToString(report.lines);
    EXPECT_EQ(session.writes[0].data, "5551");
    // The account is marked 0 before the dialling and gets its result, 1, afterwards; the second
    // write also names the task.
    EXPECT_EQ(Codes(source.statuses), (std::vector<int>{0, 1}));
    EXPECT_EQ(source.statuses[1].task, 7);
    EXPECT_EQ(source.taskStatuses, (std::vector<int>{0}));
    EXPECT_TRUE(source.closed);
    // The site was saved, its lock let go, and the document is the template again.
    EXPECT_GT(std::filesystem::last_write_time(path), old_time);
    EXPECT_FALSE(std::filesystem::exists(CTarvDoc::GetLockFileName(path)));
    EXPECT_NE(site.Document().GetPathName(), path);
}

// The first status write comes before the dialling. If it fails, the source cannot know that the
// account is being worked, so the engine must give up without a call.
TEST_F(Engine, AStatusThatIsNotWrittenStopsTheRunWithoutDialling) {
    SaveSite("SHOP");
    // More codes wait in the queue, yet only one is asked for below: the run ends at the failed
    // write and does not try the next.
    source.codes = {-1, 0, 0, 0};
    source.failStatusWrites = true;
    CADM& adm = Make(CADM::SqlServer);
    adm.Run();  // ends by itself: no stop is asked for
    EXPECT_EQ(session.connectCalls, 0);
    EXPECT_EQ(source.statuses.size(), 1u);
    EXPECT_EQ(source.getTaskInfoCalls, 1);
}

// The source offers task 7 again and again, because its status is never recorded. An engine that
// trusted the source alone would send the same change without end; a single write shows that it
// does not.
TEST_F(Engine, ATaskWhoseStatusDoesNotStickIsAppliedOnce) {
    SaveSite("SHOP");
    source.accountTasks = {7};
    source.keepHandingOutTask = true;
    source.failStatusWrites = true;
    source.changes = {{"Communication", "Telephone 1", "0", "5551"}};
    CADM& adm = Make(CADM::SqlServer);
    // The tests that skip Run() and call a step directly open the task source themselves first.
    ASSERT_EQ(adm.InitDB(-1), 1);
    EXPECT_EQ(adm.ApplyAccountTasks("SHOP", 2, 1), 0);
    EXPECT_EQ(session.writes.size(), 1u);
}

TEST_F(Engine, APauseOfZeroStillSeesTheStop) {
    Set("WaitBetween2Jobs", "0");
    CADM& adm = Make(CADM::SqlServer);
    const std::int64_t start = site.test.loop.now();
    // The stop comes from a timer, which fires only if the engine lets the loop run between its
    // passes.
    const auto timer = site.test.loop.startTimer(5000, [&] { adm.SetStop(true); });
    adm.Run();
    site.test.loop.killTimer(timer);  // would spin for ever without running the loop
    // The stop falls at 5000, and the engine has until 7000 to notice it.
    EXPECT_GE(site.test.loop.now() - start, 5000);
    EXPECT_LT(site.test.loop.now() - start, 7000);
    // Many passes find nothing to do, but the idle line is reported once and not per pass.
    EXPECT_EQ(report.Count("Idle..."), 1);
}

// Runs with no pause and with a pause of 10, because the limit must follow the clock: a count of
// passes would give the two a different waiting time.
TEST_F(Engine, WaitingForOtherInstancesEndsAfterThreeHundredSecondsOfClock) {
    for (const char* pause : {"0", "10"}) {
        SCOPED_TRACE(pause);
        Set("WaitBetween2Jobs", pause);
        // The code 3 means that other instances are still at work, which keeps this engine
        // waiting.
        source.codes = std::deque<int>(400, 3);
        source.closeUnfinishedCalls = 0;
        report.lines.clear();
        CADM& adm = Make(CADM::SqlServer);
        const std::int64_t start = site.test.loop.now();
        // Later than the 300-second limit, so the unfinished calls must be closed by the engine's
        // own timeout; the 5 seconds left over would show a second closing.
        const auto timer = site.test.loop.startTimer(305'000, [&] { adm.SetStop(true); });
        adm.Run();
        site.test.loop.killTimer(timer);
        EXPECT_EQ(source.closeUnfinishedCalls, 1);
        EXPECT_GE(site.test.loop.now() - start, 300'000);
        EXPECT_GE(report.Count("Waiting for task to be completed..."), 1);
    }
}

TEST_F(Engine, OutsideTheWorkingHoursNothingIsAskedOfTheSource) {
    site.test.context().service().SetWallClock(12 * 3600);  // noon UTC
    // Asks the host for the minute instead of assuming noon, so the test does not depend on the
    // time zone.
    const int now = host.MinuteOfDay();
    // The window opens an hour from now and closes an hour later; at minute 720 it is 780 to 840.
    // The modulo keeps it valid near midnight: 1410 gives 30 to 90, with the present minute still
    // outside.
    Set("StartOfWorkingTime", std::to_string((now + 60) % 1440));
    Set("EndOfWorkingTime", std::to_string((now + 120) % 1440));
    report.stopOn = "";
    CADM& adm = Make(CADM::SqlServer);
    // The idle line cannot end this run, so a timer does. Until then the engine passes several
    // times but reports the exception once.
    const auto timer = site.test.loop.startTimer(10'000, [&] { adm.SetStop(true); });
    adm.Run();
    site.test.loop.killTimer(timer);
    EXPECT_EQ(source.getTaskInfoCalls, 0);
    EXPECT_EQ(report.Count("Working Time Exception..."), 1);
}

// The source decides how the finishing went; a task that was not finished now, or was queued
// again, must not be announced as finished.
TEST_F(Engine, FinishingReportsOnlyWhenThisInstanceFinished) {
    for (auto [finish, reported] : {std::pair{TaskFinish::Finished, 1}, {TaskFinish::NotNow, 0},
                                    {TaskFinish::Requeued, 0}}) {
        source.codes = {1};
        source.finish = finish;
        report.lines.clear();
        report.stopOn = "Idle...";
        // Each outcome gets a new engine, since the previous one has been asked to stop.
        Make(CADM::SqlServer).Run();
        EXPECT_EQ(report.Count("Task# 7 Finished"), reported);
    }
}

TEST_F(Engine, ASiteFileThatCannotBeReadFailsItsAccountAndNothingElseIsWorked) {
    const std::string other = SaveSite("OTHER");
    // Another site is open when the broken file's turn comes. If the engine overlooked the failed
    // load, it would send this account's changes with the data of OTHER.
    ASSERT_TRUE(site.Document().OnOpenDocument(other));
    // The inner block after this line closes the stream, so the text is in the file before the
    // engine reads it.
    const std::string path = (folder / "BROKEN.tvx").string();
    { std::ofstream(path) << "not a site"; }
    source.details = {"BROKEN", path};
    source.codes = {-1};
    report.stopOn = "Idle...";
    Make(CADM::SqlServer).Run();
    EXPECT_EQ(session.connectCalls, 0);
    // 99 is the only status: the account fails before it is marked as being worked.
    EXPECT_EQ(Codes(source.statuses), (std::vector<int>{99}));
    EXPECT_NE(site.Document().GetPathName(), other);  // the open site was not taken for it
    // Reads the file back to show that the engine did not save a document over the content it
    // could not read.
    std::ifstream in(path);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "not a site");
    EXPECT_TRUE(std::any_of(report.lines.begin(), report.lines.end(), [](const std::string& l) {
        return l.find("site file could not be read") != std::string::npos;
    }));
}

// A missing file has its own status, 40, apart from the 99 of an unreadable one, and the report
// names the path.
TEST_F(Engine, AMissingSiteFileEndsWithFortyAndItsPath) {
    const std::string path = (folder / "GONE.tvx").string();
    source.details = {"GONE", path};
    source.codes = {-1};
    report.stopOn = "Idle...";
    Make(CADM::SqlServer).Run();
    EXPECT_EQ(Codes(source.statuses), (std::vector<int>{40}));
    EXPECT_TRUE(report.Has("File " + path + " Was Not Found"));
}

// One change record at a time against the sample model's tables.
TEST_F(Engine, ChangeRecordsAreCheckedAgainstTheSite) {
    // One change record with the result the source should be told and the report line that goes
    // with it.
    struct Case {
        CRecord change;
        int result;
        const char* detail;  // the report line's detail, "" for none
    };
    // The rows come in pairs around a limit: code record 7 is taken and 8 refused, Rings takes 5
    // but neither 0 nor 16. Their order matters, because the checks after the loop pick the stored
    // writes by position.
    const Case cases[] = {
        {{"Nope", "Phone", "0", "1"}, 3, "(3 = Data Invalid) (Table 'Nope' not exsit)"},
        {{"Communication", "Nope", "0", "1"}, 3, "(3 = Data Invalid) (Item 'Nope' not exsit)"},
        {{"Communication", "Telephone 1", "1", "5"}, 3, "(3 = Data Invalid) (Record value 1 invalid)"},
        {{"Communication", "Telephone 1", "0", "5"}, 1, "(1 = OK)"},
        {{"User codes", "Code", "8", "1234"}, 3, "(3 = Data Invalid) (Record value 8 invalid)"},
        {{"User codes", "Code", "7", "1234"}, 1, "(1 = OK)"},
        {{"Communication", "Report format", "0", "sia"}, 1, "(1 = OK)"},
        {{"Communication", "Report format", "0", "Morse"}, 3, "(3 = Data Invalid) (Data Morse was not found in list)"},
        {{"Account data", "Client", "0", "Ann"}, 3, "(3 = Data Invalid) (No Address)"},
        {{"Communication", "Telephone 1", "0", "55x"}, 4, "(4 = Data Format Invalid)"},
        {{"Special Input", "Rings", "0", "5"}, 1, "(1 = OK)"},
        {{"Special Input", "Rings", "0", "0"}, 3, "(3 = Data Invalid) (Record value 0 invalid)"},
        {{"Special Input", "Rings", "0", "16"}, 3, "(3 = Data Invalid) (Record value 16 invalid)"},
        {{"Special Input", "Volume", "0", "5"}, 3, "(3 = Data Invalid) (Record value 5 invalid)"},
    };
    CADM& adm = Make(CADM::SqlServer);
    ASSERT_EQ(adm.InitDB(-1), 1);
    for (const Case& c : cases) {
        source.changes = {c.change};
        source.results.clear();
        report.lines.clear();
        // Puts the new record in line for ApplyChanges; in a full run this belongs to the
        // account's work.
        source.LoadTaskChanges(0);
        // A refused record does not end the pass, so the return is 1 for good and bad rows alike;
        // 0 is kept for a lost link or a stop, as the next test shows.
        EXPECT_EQ(adm.ApplyChanges(), 1);
        ASSERT_EQ(source.results.size(), 1u) << c.change.TableName << "," << c.change.Field;
        EXPECT_EQ(source.results[0], c.result) << c.change.Field << " " << c.change.Data;
        EXPECT_EQ(report.lines.back(), c.detail);
        // One refused record makes the account 2. The status starts afresh on each call, or the
        // good rows after a bad one could not give 1.
        EXPECT_EQ(adm.GetAccountStatus(), c.result == 1 ? 1 : 2);
    }
    // The option is stored as the list has it; Rings went out as one byte.
    EXPECT_EQ(session.writes[2].data, "SIA");
    // A single entry also shows that the refused Rings values 0 and 16 were never sent.
    ASSERT_EQ(session.bytes.size(), 1u);
    EXPECT_EQ(session.bytes[0], (std::vector<unsigned>{0x41, 281, 5}));
}

TEST_F(Engine, AWriteWithoutAnswerEndsTheAccountAndAStopEndsItAfterARecord) {
    CADM& adm = Make(CADM::SqlServer);
    ASSERT_EQ(adm.InitDB(-1), 1);
    // Two records, so that each half of the test can show the second one was left alone.
    source.changes = {{"Communication", "Telephone 1", "0", "5"}, {"Communication", "Telephone 2", "0", "6"}};
    session.answers = false;
    EXPECT_EQ(adm.ApplyChanges(), 0);
    EXPECT_EQ(adm.GetAccountStatus(), 21);
    // The record without an answer gets 7 and the next is not tried, since the link is taken as
    // lost; the account ends with 21.
    EXPECT_EQ(source.results, (std::vector<int>{7}));

    session.answers = true;
    source.results.clear();
    // Loads the records again, so that the second half starts from the first one.
    source.LoadTaskChanges(0);
    // The stop is set before the call, yet the first record is still sent and given its result, 1.
    // The engine looks at the stop only between records, so no change is left without a result,
    // and the account ends with 30.
    adm.SetStop(true);
    EXPECT_EQ(adm.ApplyChanges(), 0);
    EXPECT_EQ(adm.GetAccountStatus(), 30);
    EXPECT_EQ(source.results, (std::vector<int>{1}));
}

TEST_F(Engine, OverallResultOfSeveralTasks) {
    SaveSite("SHOP");
    CADM& adm = Make(CADM::SqlServer);
    ASSERT_EQ(adm.InitDB(-1), 1);
    // No task has been worked yet, which -1 keeps apart from any real result.
    EXPECT_EQ(adm.GetOverallResult(), -1);
    source.accountTasks = {1, 2, 3};
    source.changes = {{"Communication", "Telephone 1", "0", "5"}};
    EXPECT_EQ(adm.ApplyAccountTasks("SHOP", 2, 1), 1);
    EXPECT_EQ(adm.GetOverallResult(), 1);
    // Each task's status follows its account's result, after it was written.
    EXPECT_EQ(source.settled, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(source.statuses.size(), 3u);
    source.accountTasks = {1, 2};
    // An unknown table makes the record invalid, so both tasks end with 2 and so does the overall
    // result.
    source.changes = {{"Nope", "Telephone 1", "0", "5"}};
    adm.ApplyAccountTasks("SHOP", 2, 1);
    EXPECT_EQ(adm.GetOverallResult(), 2);
}

}  // namespace
