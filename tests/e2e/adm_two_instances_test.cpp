// Two instances of the automatic download mode on one PostgreSQL database,
// as a monitoring station grows past one PC: two "panel-driver adm"
// processes, each dialling through its own "panel-sim --modem", work one
// task of many accounts together. Every account is dialled once and every
// account row finished once; the task is finished by one of them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>

#include "model/communication_settings.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/odbc/dialect.h"
#include "site_fixture.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"
#include "test_database.h"
#include "unattended/batch_codes.h"

namespace {

namespace fs = std::filesystem;

// This number goes into each site file and onto each simulator's command line, so whichever
// instance takes an account, its modem reaches a panel that answers. kAccounts is the expected
// total for accounts worked, calls placed and rows read back.
constexpr const char* kPanelNumber = "5550100";
constexpr int kAccounts = 6;

// Reads what a descriptor gives until a text shows or the time is up.
std::string ReadUntil(int fd, const std::string& marker, int timeout_ms) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The marker is looked for in all the text gathered so far, so one split between two reads is
    // still found. The text may come back without the marker, after a time-out or the end of the
    // output, so callers must check what they got.
    while (text.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Each poll waits 200 ms at most, so the deadline is looked at again even when the child
        // stays silent.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero bytes means that the writing end is closed, so no more text can come and waiting
        // longer is pointless.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// A child process whose standard input and output the test holds.
class Child {
public:
    // The arguments are taken by value because execv wants pointers to writable characters, which
    // point into these strings.
    explicit Child(std::vector<std::string> arguments) {
        int in[2], out[2];
        // Leaving here keeps the members at -1, so the destructor has nothing to signal or close.
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            // The duplicates on standard input and output remain. If the child kept the writing
            // end of its own input, it would never see that input end.
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            std::vector<char*> argv;
            for (std::string& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent keeps one end of each pipe. Since its copy of the output's writing end is
        // closed, a read reports the end once the child is gone.
        m_in = in[1];
        m_out = out[0];
    }
    ~Child() {
        // A positive number means a child not yet reaped. Wait sets it to -1 after reaping, so a
        // process number the system has given out again is not signalled here.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_in, m_out})
            if (fd >= 0) ::close(fd);
    }
    // A copy would signal the same process and close the same descriptors a second time, so
    // children are held by unique_ptr.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Send(const std::string& text) { [[maybe_unused]] auto n = ::write(m_in, text.data(), text.size()); }
    std::string ReadUntil(const std::string& marker, int timeout_ms) { return ::ReadUntil(m_out, marker, timeout_ms); }
    // Waits for the end; the exit status, -1 when it did not end in time.
    int Wait(int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes this a look without waiting, so the loop can go on reading the child's
            // output between looks.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                // A child ended by a signal has no exit status and gives -1, the same as a
                // time-out.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // The marker is not expected to show, so this call paces the loop and empties the
            // pipe. A child whose output nobody reads would block once the pipe is full, and so
            // never end.
            m_output += ::ReadUntil(m_out, "\n\n\n", 100);
        }
        return -1;
    }
    const std::string& Output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    // Filled by Wait alone; text taken through ReadUntil goes to its caller and is not kept here.
    std::string m_output;
};

class AdmTwoInstances : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        // The connection below is constructed without arguments, so the string has to be stored
        // first.
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        connection = std::make_unique<CSQLConnection>();
        ASSERT_EQ(connection->IsConnected(), 1);
        // The process number in the name keeps runs at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("adm_two_" + std::to_string(::getpid()));
        fs::create_directories(root / "sites");
        site.BuildSample("classic30");
        site.Open("classic30");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string q(const char* name) const { return connection->Quote(name); }
    void Run(const std::string& sql, const std::vector<odbc::Value>& params) {
        ASSERT_EQ(connection->Execute(sql, params), 1) << sql;
    }

    // A site of the sample model dialling the simulator's panel.
    void AddSite(const std::string& account) {
        // One open document serves all the accounts: it gets the phone number and is saved under
        // each account's path, so the sites are alike but for their file names.
        CTarvDoc& document = site.Document();
        CTableDef* table = document.GetTableById(0);
        const CTarvModel* model = document.GetModel();
        table->SetValue(0, model->GetPrimaryPhoneField(), kPanelNumber);
        const std::string path = (root / "sites" / (account + ".tvx")).string();
        ASSERT_TRUE(document.OnSaveDocument(path));
        // Other processes are to work on the file, so its lock file is removed before they start.
        CTarvDoc::DeleteLockFile(path);
        Run("INSERT INTO " + q("PanelSite") + " (" + q("Account") + ", " + q("FilePath") + ") VALUES (?, ?)",
            {account, path});
    }

    // One instance's settings: its channel's modem mode on the simulator's device.
    fs::path InstanceConfig(int instance, const std::string& device) {
        // The instance number is also part of the section names below, so it must equal the one
        // given to the driver with --instance.
        const fs::path config = root / ("config" + std::to_string(instance));
        fs::create_directories(config / "Corvell Ltd." / "Keyvane Setwright");
        // The temporary stream is destroyed at the end of the statement, which writes out and
        // closes the profile before the driver starts. RetriesForTask=0 matters to the final
        // count: a retry pass would place further calls.
        std::ofstream(config / "Corvell Ltd." / "Keyvane Setwright" / "profile.ini")
            << "[Advance]\nWaitBetween2Jobs=1\nRetriesForTask=0\n[Communications\\" << instance
            << "\\WorkingMode]\nMode=1\n[Communications\\Ports]\nCOM 1=" << device << "\n"
            // The first call waits for the panel's answer: one call per account.
            << "[" << comm_settings::ModeSection(1, instance) << "]\nThree Rings Time=60\n";
        return config;
    }

    SiteFixture site;
    TestDatabase db{TestServer::PostgreSQL};
    // Declared after the database, so it is destroyed before it.
    std::unique_ptr<CSQLConnection> connection;
    fs::path root;
};

TEST_F(AdmTwoInstances, EveryAccountIsDialledOnceAndFinishedOnce) {
    std::vector<std::string> accounts;
    for (int i = 1; i <= kAccounts; ++i) {
        accounts.push_back("SHOP" + std::to_string(i));
        AddSite(accounts.back());
    }
    Run("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " + q("CreateBy") + ", " + q("Type") + ", " +
            q("Status") + ") VALUES (?, ?, ?, ?)",
        {"Night run", "operator", BatchTaskType::Immediate, BatchTaskStatus::Waiting});
    // The identity is asked for on the connection that made the insert and before any other
    // insert, or it could be another row's number. The result set is reused further down and is
    // closed before each reopening.
    CADOResultset rs;
    ASSERT_EQ(connection->OpenResultset(odbc::lastIdentityQuery(connection->GetDialect()), {}, &rs), 1);
    const long task = static_cast<long>(rs.GetField(0).GetValue().GetInt());
    rs.Close();
    // Rows start with status -1 and performer 'NO'; the checks at the end look for both to have
    // been replaced.
    for (const std::string& account : accounts)
        Run("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") + ", " + q("Status") + ", " +
                q("Performer") + ") VALUES (?, ?, -1, 'NO')",
            {account, task});
    // One changed cell, stored once for the task and not per account.
    Run("INSERT INTO " + q("BatchTaskInformation") + " (" + q("Task#") + ", " + q("TableName") + ", " + q("Field") +
            ", " + q("Record") + ", " + q("Data") + ") VALUES (?, ?, ?, ?, ?)",
        {task, "Communication", "Telephone 2", "0", "5551"});

    // The connection string stays out of the command line (it holds a password).
    const fs::path connection_file = root / "connection.txt";
    std::ofstream(connection_file) << db.connectionString() << "\n";
    ::chmod(connection_file.c_str(), 0600);
    const fs::path code_file = root / "code.txt";
    std::ofstream(code_file) << "5555\n";

    // The simulators are declared first and so destroyed last: a driver still running after a
    // failed check is stopped while its modem is still there.
    std::vector<std::unique_ptr<Child>> sims;
    std::vector<std::unique_ptr<Child>> drivers;
    for (int instance = 1; instance <= 2; ++instance) {
        sims.push_back(std::make_unique<Child>(std::vector<std::string>{
            TARV_PANEL_SIM, "--model", "classic30", "--modem", kPanelNumber, "--commands"}));
        // The device name is known only once the simulator has started, so its first line is read
        // before the profile is written. From "device /dev/pts/4," the expression takes
        // "/dev/pts/4".
        const std::string banner = sims.back()->ReadUntil("\n", 20000);
        std::smatch device;
        ASSERT_TRUE(std::regex_search(banner, device, std::regex("device (\\S+),"))) << banner;
        const fs::path config = InstanceConfig(instance, device[1]);
        fs::create_directories(root / ("data" + std::to_string(instance)));
        drivers.push_back(std::make_unique<Child>(std::vector<std::string>{
            TARV_PANEL_DRIVER, "--home", TARV_BUILD_HOME, "--config", config.string(), "--data",
            (root / ("data" + std::to_string(instance))).string(), "--instance", std::to_string(instance),
            "--connection-file", connection_file.string(), "--code-file", code_file.string(), "adm"}));
    }
    // Both run at once; each ends when no task waits any more.
    std::vector<std::future<int>> ends;
    // Each driver is waited for on its own thread, so both pipes are emptied together. Waiting in
    // turn could leave the second driver blocked on a full pipe while the first still works.
    for (auto& driver : drivers)
        ends.push_back(std::async(std::launch::async, [&driver] { return driver->Wait(10 * 60 * 1000); }));
    int worked = 0;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        // get() returns after Wait has ended on its thread, so reading Output() afterwards does
        // not race with it.
        EXPECT_EQ(ends[i].get(), 0) << drivers[i]->Output();
        std::smatch count;
        const std::string& output = drivers[i]->Output();
        ASSERT_TRUE(std::regex_search(output, count, std::regex("worked (\\d+) accounts"))) << output;
        // How the accounts are shared out is left to the run: 4 and 2 or 3 and 3 both give 6. An
        // account worked by both instances would make the sum 7.
        worked += std::stoi(count[1]);
    }
    EXPECT_EQ(worked, kAccounts);

    // The simulators' own count of the calls placed to them.
    int placed = 0;
    for (auto& sim : sims) {
        // The simulators still run after the drivers have ended, and take this command on their
        // standard input.
        sim->Send("modem status\n");
        const std::string status = sim->ReadUntil("call-backs", 10000);
        std::smatch count;
        ASSERT_TRUE(std::regex_search(status, count, std::regex("placed (\\d+)"))) << status;
        placed += std::stoi(count[1]);
    }
    EXPECT_EQ(placed, kAccounts);

    // Each row finished by the instance that claimed it, once; both took part.
    ASSERT_EQ(connection->OpenResultset("SELECT " + q("Status") + ", " + q("Performer") + ", " +
                                            q("CompleteDateTime") + " FROM " + q("BatchAccount") + " WHERE " +
                                            q("Task#") + " = ?",
                                        {task}, &rs),
              1);
    std::set<std::string> performers;
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
        EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), AccountDownloadStatus::Ok);
        performers.insert(rs.GetField(1).GetValue().GetText());
        EXPECT_FALSE(rs.GetField(2).GetValue().GetText().empty());
    }
    rs.Close();
    EXPECT_EQ(rows, kAccounts);
    // Had one instance done all six accounts, the set would hold a single name.
    EXPECT_EQ(performers.size(), 2u);
    ASSERT_EQ(connection->OpenResultset("SELECT " + q("Status") + " FROM " + q("BatchTask") + " WHERE " + q("Task#") +
                                            " = ?",
                                        {task}, &rs),
              1);
    EXPECT_EQ(rs.GetField(0).GetValue().GetInt(), BatchTaskStatus::Finished);
}

}  // namespace
