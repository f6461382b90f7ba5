#pragma once
// The messages log of the link: every frame and link event as a line
// stamped with seconds and milliseconds, newest first, at most 9999 lines;
// with "Save to Log" on, every line is also appended to the log file with
// the local date and time. Nothing reads the lines back but the operator.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/file_ex.h"
#include "platform/signal.h"

class CMessagesLog {
public:
    static constexpr std::size_t kMaxLines = 9999;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The clock gives the time stamps (the system clock by default).
    explicit CMessagesLog(Clock clock = {});

    void AddLogLine(const std::string& text);
    const std::deque<std::string>& GetLines() const { return m_lines; }
    void Clear();

    // Opens (appending) or closes the log file; false when it cannot be
    // opened (nothing is saved then; asking again tries again).
    bool SetSaveToLog(bool on, const std::string& file_path);
    bool IsSavingToLog() const { return m_saveToLog && m_logFile.IsOpen(); }

    // Called after every change of the lines (the window redraws).
    platform::Signal<> changed;

    // The text of a logged frame: link label, arrow, the bytes in hex (as
    // characters on a modem command line), the message name, the
    // direction. Bytes marked hidden are shown as "**" (codes never reach
    // the log).
    static std::string FormatFrame(const std::vector<std::uint8_t>& frame, int direction, int connection_state,
                                   int port_number, const std::vector<bool>* hidden = nullptr);
    static std::string LinkLabel(int connection_state, int port_number);
    // Appends a blank and the message name of a frame type that has one.
    static void AppendMessageName(std::uint8_t type, std::string& text);

private:
    Clock m_clock;
    std::deque<std::string> m_lines;
    bool m_saveToLog = false;
    CFileEx m_logFile;
};
