#pragma once
// The batch manager's tests: a site of a small model open offline (so the
// panel session's value setter records), the batch tables on SQLite or
// PostgreSQL, a host that answers for the shell, and message boxes that
// answer from a queue (Yes when it is empty).

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/tarv_app.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "site_fixture.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "support/recording_services.h"
#include "test_database.h"
#include "unattended/batch_manager_dlg.h"

// Answers are used up by yes/no boxes alone. With the queue holding one No, an information box
// returns OK and leaves it, the first question gets No and the next one gets Yes.
class AnsweringMessages : public RecordingMessages {
public:
    int ShowMessage(const std::string& text, int style) override {
        shown.push_back(text);
        // The low four bits of the style hold the button set; icon and default button flags lie
        // above them and must be masked off before comparing.
        if ((style & 0xF) != static_cast<int>(platform::mb::YesNo)) return platform::mb::IdOk;
        if (answers.empty()) return platform::mb::IdYes;
        const bool yes = answers.front();
        answers.pop_front();
        return yes ? platform::mb::IdYes : platform::mb::IdNo;
    }
    std::deque<bool> answers;
};

// Both ways of getting accounts log the model filter they were given, in call order. An unset
// chosen means that the operator left the chooser, which differs from choosing an empty list.
class FakeBatchHost : public BatchManagerHost {
public:
    std::string DocumentModelName() const override { return model; }
    std::optional<std::vector<std::string>> ChooseSites(const std::vector<std::string>& models) override {
        filters.push_back(models);
        return chosen;
    }
    std::vector<std::string> AccountsByModel(const std::vector<std::string>& models) override {
        filters.push_back(models);
        return all;
    }
    std::string OperatorName() const override { return "installer"; }
    void EndRecording() override { ++recordingEnded; }
    void SetWaitCursor(bool on) override { waitCursor.push_back(on); }

    std::string model = "Classic 30";
    std::optional<std::vector<std::string>> chosen;
    std::vector<std::string> all;
    std::vector<std::vector<std::string>> filters;
    int recordingEnded = 0;
    std::vector<bool> waitCursor;
};

class BatchManagerFixture : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        connection = std::make_unique<CSQLConnection>();
        ASSERT_EQ(connection->IsConnected(), 1);
        site.WriteModel("tiny", TinyModel());
        site.Open("tiny");
    }

    CTarvApp& app() { return site.test.context().app(); }
    CPanel& panel() { return site.test.context().panel(); }
    // The operator's edit of a cell as the grid stores it.
    void Edit(int table_id, int row, int column, const std::string& value) {
        // The table holds the new value before the panel's setter runs, so both see the same cell
        // content.
        CTableDef& table = site.Table(table_id);
        table.SetValue(row, column, value);
        panel().SetCellValue(&table, row, column, false);
    }
    // Recording on, with the batch manager installed as the recorder.
    void StartRecording(CBatchManagerDlg& manager) {
        // The hook keeps a plain pointer to the manager, so StopRecording must run before the
        // manager goes out of scope. The recorder is installed before the busy bit is set, and
        // removed after the bit is cleared, so the bit is not set without a recorder.
        app().m_siteHooks.batchRecorder = &manager;
        app().commandBusyMask |= CPanel::kBatchRecording;
        manager.Open();
    }
    void StopRecording() {
        app().commandBusyMask &= ~CPanel::kBatchRecording;
        app().m_siteHooks.batchRecorder = nullptr;
    }
    std::string q(const std::string& name) const { return connection->Quote(name); }
    long Number(const std::string& sql, const std::vector<odbc::Value>& params = {}) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        // An empty result gives -999, apart from the real statuses and counts.
        return rs.IsEOF() ? -999 : static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }
    long Rows(const char* table) { return Number("SELECT COUNT(*) FROM " + q(table)); }

    SiteFixture site;
    TestDatabase db{GetParam()};
    std::unique_ptr<CSQLConnection> connection;
    RecordingServices recording;
    AnsweringMessages messages;
    // Must stay below recording and messages, since members are built in declaration order and
    // this one is built from both.
    AppServices services{recording.texts, messages, recording.settings};
    FakeBatchHost host;
};

inline std::string BatchServerName(const ::testing::TestParamInfo<TestServer>& info) {
    return TestServerName(info.param);
}
