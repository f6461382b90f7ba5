// A task file named on the command line, as a script starts the program:
// the program dials the simulated panel behind "panel-sim --modem" on a
// pseudo-terminal, writes the task's cells, leaves its result file and ends
// with status 0; a run that cannot work ends with 1 and a run the profile
// does not allow with 2, each with one line on standard error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "program_user.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunTimeout_ms = 120000;
constexpr const char* kPanelNumber = "5550100";

// "panel-sim --modem" in the background for as long as the test runs; the
// device of its modem is read from its first line.
class PanelSimProcess {
public:
    PanelSimProcess() {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(TARV_PANEL_SIM, TARV_PANEL_SIM, "--model", "classic30", "--modem", kPanelNumber,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        // "panel-sim: modem on device /dev/pts/N, panel on number ..."
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{m_out, POLLIN, 0};
            if (::poll(&fd, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string marker = "device ";
        const std::size_t at = line.find(marker);
        if (at == std::string::npos) return;
        const std::size_t end = line.find(',', at);
        m_device = line.substr(at + marker.size(), end - at - marker.size());
    }
    ~PanelSimProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }
    PanelSimProcess(const PanelSimProcess&) = delete;
    PanelSimProcess& operator=(const PanelSimProcess&) = delete;

    const std::string& device() const { return m_device; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_device;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ProgramVersion() {
    ProgramUser user;
    const ChildResult result = RunChild(TARV_PROGRAM, {"--version"}, user.Environment(), 30000);
    std::string version = result.out.substr(0, result.out.find('\n'));
    return version.rfind("tarv ", 0) == 0 ? version.substr(5) : version;
}

class CommandLineDownload : public ::testing::Test {
protected:
    void SetUp() override {
        home = user.root() / "home";
        fs::create_directories(home);
        // One model, the simulated panel's: the program's new site is of it.
        fs::copy_file(fs::path(TARV_BUILD_HOME) / "classic30.tdf", home / "classic30.tdf");
        work = user.root() / "work";
        fs::create_directories(work);
    }

    void WriteProfile(const std::string& device, bool allowed = true) {
        user.WriteProfile(std::string("[Advance]\n0000100001=") + (allowed ? "1" : "0") +
                          "\n[Communications\\0\\WorkingMode]\nMode=1\n[Communications\\Ports]\nCOM 1=" + device +
                          "\n[Identification]\nVersion=" + version + "\n");
    }

    ChildResult Run(const std::vector<std::string>& after_home) {
        std::vector<std::string> arguments{"--home", home.string()};
        arguments.insert(arguments.end(), after_home.begin(), after_home.end());
        return RunChild(TARV_PROGRAM, arguments, user.Environment({"QT_QPA_PLATFORM=offscreen"}), kRunTimeout_ms);
    }

    static std::string StatusLine(const std::string& text) {
        std::string line = text;
        line.resize(256, ' ');
        return line + "\r\n";
    }

    // Standard error without the offscreen platform plugin's own notes
    // (Qt's, not the program's).
    static std::string ProgramErrors(const ChildResult& result) {
        std::istringstream lines(result.err);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("This plugin does not support", 0) != 0) kept += line + "\n";
        return kept;
    }

    // The one line a failed run leaves on standard error.
    static void ExpectOneLine(const ChildResult& result, const std::string& part) {
        const std::string err = ProgramErrors(result);
        ASSERT_FALSE(err.empty()) << result.Describe();
        std::size_t lines = 0;
        for (char c : err) lines += c == '\n';
        EXPECT_EQ(lines, 1u) << err;
        EXPECT_NE(err.find(part), std::string::npos) << err;
    }

    ProgramUser user;
    fs::path home;
    fs::path work;
    std::string version = ProgramVersion();
};

TEST_F(CommandLineDownload, ATaskFileIsWorkedAndItsResultFileWritten) {
    PanelSimProcess sim;
    ASSERT_FALSE(sim.device().empty());
    WriteProfile(sim.device());
    const fs::path task = work / "task.txt";
    const fs::path result_file = work / "result.txt";
    WriteFile(task, "1\r\n5555\r\n" + std::string(kPanelNumber) + "\r\n" + result_file.string() +
                        "\r\nCommunication|Telephone 2|5551\r\nNo Such Table|Field|x\r\n");

    const ChildResult result = Run({task.string()});
    ASSERT_FALSE(result.timedOut) << result.Describe();
    EXPECT_EQ(result.exitStatus, 0) << result.Describe();
    EXPECT_EQ(ProgramErrors(result), "");
    // The first line is the account's status padded to 256 bytes; every
    // change line follows with its result code, CR LF throughout.
    EXPECT_EQ(ReadFile(result_file), StatusLine("2 Partial (Not all the data was transfer)") +
                                         "Communication|Telephone 2|5551 (1)\r\n" + "No Such Table|Field|x (3)\r\n");
}

// With a telephone number and code after the task file, the result file is
// named code_phone_name beside the one the file names, readable by its
// owner only.
TEST_F(CommandLineDownload, ThePhoneAndCodeOfTheCommandLineNameTheResultFile) {
    PanelSimProcess sim;
    ASSERT_FALSE(sim.device().empty());
    WriteProfile(sim.device());
    const fs::path task = work / "task.txt";
    WriteFile(task, "1\r\n1111\r\n5550999\r\n" + (work / "result.txt").string() +
                        "\r\nCommunication|Telephone 2|5552\r\n");

    const ChildResult result = Run({task.string(), kPanelNumber, "5555"});
    ASSERT_FALSE(result.timedOut) << result.Describe();
    EXPECT_EQ(result.exitStatus, 0) << result.Describe();
    const fs::path named = work / ("5555_" + std::string(kPanelNumber) + "_result.txt");
    ASSERT_TRUE(fs::exists(named)) << result.Describe();
    EXPECT_FALSE(fs::exists(work / "result.txt"));
    EXPECT_EQ(ReadFile(named), StatusLine("1 OK (All data was downloaded correctly)") +
                                   "Communication|Telephone 2|5552 (1)\r\n");
    EXPECT_EQ(fs::status(named).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CommandLineDownload, ARunThatCannotWorkOrIsNotAllowedSaysWhy) {
    WriteProfile("/dev/null");
    // A damaged task file: its line is named and nothing is dialled.
    const fs::path task = work / "task.txt";
    WriteFile(task, "1\r\n5555\r\n");
    ChildResult result = Run({task.string()});
    ASSERT_FALSE(result.timedOut) << result.Describe();
    EXPECT_EQ(result.exitStatus, 1) << result.Describe();
    ExpectOneLine(result, "line 3");
    EXPECT_FALSE(fs::exists(work / "result.txt"));

    // A task file that is not there.
    result = Run({(work / "missing.txt").string()});
    EXPECT_EQ(result.exitStatus, 1) << result.Describe();
    ExpectOneLine(result, "the task file cannot be read: " + (work / "missing.txt").string());

    // The profile does not allow a command line.
    WriteProfile("/dev/null", false);
    WriteFile(task, "1\r\n5555\r\n5550100\r\n" + (work / "result.txt").string() + "\r\n");
    result = Run({task.string()});
    EXPECT_EQ(result.exitStatus, 2) << result.Describe();
    ExpectOneLine(result, "command-line automatic download");
}

}  // namespace
