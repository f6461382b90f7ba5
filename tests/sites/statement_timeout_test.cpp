// A statement that stalls ends at the link's time-out with HYT00, whatever
// holds it: a lock held by another link, a query that never ends, a server
// process that no longer runs.

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "test_database.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 300;

// SQLite's own lock wait is made long, so only the time-out can end a wait.
std::string WithLongLockWait(const TestDatabase& db) {
    auto items = odbc::ConnectionString::parse(db.connectionString());
    if (db.server() == TestServer::SQLite) items.set("Timeout", "600000");
    return items.text();
}

class StatementTimeout : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        link.setStatementTimeoutMs(kTimeoutMs);
        ASSERT_TRUE(link.open(WithLongLockWait(db))) << link.diagnostics().front().message;
        ASSERT_TRUE(link.execute("CREATE TABLE " + q("T") + " (" + q("A") + " INTEGER)"));
        ASSERT_TRUE(link.execute("INSERT INTO " + q("T") + " VALUES (1)"));
    }
    std::string q(const std::string& name) const { return odbc::quoteIdentifier(link.dialect(), name); }
    std::string update(int value) const {
        return "UPDATE " + q("T") + " SET " + q("A") + " = " + std::to_string(value);
    }

    void ExpectTimedOut(const odbc::Diagnostics& diagnostics, Clock::time_point started) {
        EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(kTimeoutMs));
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics.front().sqlState, "HYT00");
        EXPECT_NE(diagnostics.front().description().find("within 300 ms"), std::string::npos)
            << diagnostics.front().message;
    }

    TestDatabase db{GetParam()};
    odbc::Connection link;
};

TEST_P(StatementTimeout, AWaitForALockHeldElsewhereEndsAndTheLinkStaysUsable) {
    odbc::Connection holder;
    ASSERT_TRUE(holder.open(db.connectionString()));
    ASSERT_TRUE(holder.beginTransaction());
    ASSERT_TRUE(holder.execute(update(2)));

    const Clock::time_point started = Clock::now();
    EXPECT_FALSE(link.execute(update(3)));
    ExpectTimedOut(link.diagnostics(), started);

    ASSERT_TRUE(holder.rollback());
    EXPECT_TRUE(link.execute(update(4))) << link.diagnostics().front().message;
    EXPECT_EQ(link.queryValue("SELECT " + q("A") + " FROM " + q("T"))->toInteger(), 4);
}

TEST_P(StatementTimeout, AQueryThatNeverEndsIsStopped) {
    auto statement = link.prepare(EndlessQuery(GetParam()));
    ASSERT_TRUE(statement);
    const Clock::time_point started = Clock::now();
    EXPECT_FALSE(statement->execute());
    ExpectTimedOut(statement->diagnostics(), started);

    auto one = link.queryValue("SELECT 1");
    ASSERT_TRUE(one) << link.diagnostics().front().message;
    EXPECT_EQ(one->toInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, StatementTimeout, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

// Stops a process for the length of a test; it runs again at the end, and
// after 60 s whatever becomes of the test.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : pid_(pid) {
        if (::kill(pid_, SIGSTOP) != 0) {
            error_ = std::strerror(errno);
            return;
        }
        guard_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 60s, [this] { return release_; });
            ::kill(pid_, SIGCONT);
        });
    }
    ~StoppedProcess() { resume(); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    bool stopped() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void resume() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_one();
        if (guard_.joinable()) guard_.join();
    }

private:
    pid_t pid_;
    std::string error_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread guard_;
};

// The server process behind the link stops: it keeps the connection and
// answers no statement, and no time-out of its own runs. The link is cut.
TEST(StatementTimeoutPostgreSQL, AServerProcessThatStopsHasItsLinkCut) {
    TestDatabase db(TestServer::PostgreSQL);
    ASSERT_TRUE(db.ready()) << db.error();
    odbc::Connection link;
    link.setStatementTimeoutMs(kTimeoutMs);
    ASSERT_TRUE(link.open(db.connectionString())) << link.diagnostics().front().message;
    auto pid = link.queryValue("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid);

    StoppedProcess server(static_cast<pid_t>(pid->toInteger()));
    ASSERT_TRUE(server.stopped()) << "cannot stop the server process: " << server.error();
    const Clock::time_point started = Clock::now();
    EXPECT_FALSE(link.queryValue("SELECT 1"));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(kTimeoutMs));
    ASSERT_FALSE(link.diagnostics().empty());
    EXPECT_EQ(link.diagnostics().front().sqlState, "HYT00");
    // The cut link stays failed, at once, until it is opened again.
    EXPECT_FALSE(link.execute("SELECT 1"));
    EXPECT_FALSE(link.diagnostics().empty());
    server.resume();

    ASSERT_TRUE(link.open(db.connectionString())) << link.diagnostics().front().message;
    EXPECT_EQ(link.queryValue("SELECT 1")->toInteger(), 1);
}

}  // namespace
