/*
 * Turns link frames into readable text and keeps the log lines in a bounded list, newest first.
 * FormatFrame and its helpers are static and only build text; a line enters the log through
 * AddLogLine alone, which stamps it, stores it, copies it to the file while saving is on, and then
 * notifies. The list and the file are separate: clearing the one leaves the other as it is.
 */
#include "link/messages_log.h"

#include <langinfo.h>

#include <ctime>

#include "platform/text.h"
#include "registry/link_types.h"

namespace {

// Gives null for a type without a name, which lets AppendMessageName leave the text untouched.
const char* MessageName(std::uint8_t type) {
    switch (type) {
    case 0x02: return "acknowledge";
    case 0x04: return "not acknowledge";
    case 0x06: return "ready";
    case 0x08: return "disapproval";
    case 0x09: return "Server Mode:Sync msg";
    case 0x0A: return "request for full upload";
    case 0x0B: return "end of upload when Tarv finish sending all data";
    case 0x0C: return "end of upload sent to Tarvos to cancelling the upload process";
    case 0x0F: return "exit programming mode";
    case 0x20: return "8 bytes data request";
    case 0x22: return "identification";
    case 0x24: return "login (enter programming mode)";
    case 0x25: return "Session status";
    case 0x26: return "X-10 channel operating msg";
    case 0x30: return "masked data request";
    case 0x31: return "masked data transmit";
    case 0x32: return "Callback No.";
    case 0x33: return "download data transmit";
    case 0x3C: return "Variable packet length support Identification";
    case 0x3D: return "Variable DownLoad";
    case 0x3E: return "Variable Upload Request ask panle to send VUL data";
    case 0x3F: return "Variable UpLoad (receive data)";
    case 0x41: return "1 byte data transmit";
    case 0x42: return "2 bytes data transmit";
    case 0x43: return "3 bytes data transmit";
    case 0x44: return "4 bytes data transmit";
    case 0x45: return "5 bytes data transmit";
    case 0x46: return "6 bytes data transmit";
    case 0x47: return "7 bytes data transmit";
    case 0x48: return "8 bytes data transmit";
    case 0x50: return "Update four bytes Panel in Away";
    case 0x5A: return "Request for upload part of data";
    default: return nullptr;
    }
}

}  // namespace

CMessagesLog::CMessagesLog(Clock clock) : m_clock(std::move(clock)) {
    // Calling an empty std::function throws, so an empty clock is replaced here. The member is
    // tested, because the parameter has already been moved from.
    if (!m_clock) m_clock = [] { return std::chrono::system_clock::now(); };
}

void CMessagesLog::AddLogLine(const std::string& text) {
    using namespace std::chrono;
    // One reading serves both the short stamp and the file's date and time, so the two cannot
    // disagree.
    const system_clock::time_point now = m_clock();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder within the second: 1700000012345 ms gives 345, and with the UTC second the
    // line starts "(32.345):". A time before 1970 gives a negative remainder, which is printed as
    // 000.
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::string line = platform::format("(%02d.%03d):", utc.tm_sec, millis < 0 ? 0 : millis) + text;
    while (m_lines.size() >= kMaxLines) m_lines.pop_back();
    // Room was made first, so the list never grows past kMaxLines; the oldest lines leave at the
    // back.
    m_lines.push_front(line);
    if (IsSavingToLog()) {
        std::tm local{};
        localtime_r(&seconds, &local);
        // The user's locale's own date and time formats.
        const std::string pattern = std::string(nl_langinfo(D_FMT)) + " " + nl_langinfo(T_FMT);
        char stamp[128] = {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the pattern is the locale's own
        std::strftime(stamp, sizeof stamp, pattern.c_str(), &local);
#pragma GCC diagnostic pop
        m_logFile.WriteLine(std::string(stamp) + ": " + line);
    }
    // Comes last, so a listener finds the new line already in the list.
    changed.notify();
}

void CMessagesLog::Clear() {
    m_lines.clear();
    changed.notify();
}

// While a file is open, switching on again keeps that file and ignores file_path; switch off first
// to change files. After a failed open the flag stays on, but IsSavingToLog also asks for an open
// file and so answers false.
bool CMessagesLog::SetSaveToLog(bool on, const std::string& file_path) {
    m_saveToLog = on;
    if (on && !m_logFile.IsOpen()) return m_logFile.OpenForAppend(file_path);
    if (!on) m_logFile.Close();
    return true;
}

std::string CMessagesLog::LinkLabel(int connection_state, int port_number) {
    switch (connection_state) {
    case kSerialOpen: return platform::format("COM %d", port_number);
    case kModemCommandLine:
    case kHangingUp: return "MODEM";
    case kModemDataLine: return "LINE";
    case kTcpIpConnected: return "IP";
    case kAutoDetectPort: return platform::format("TEST COM %d", port_number);
    case kGatewayConnecting:
    case kGatewayConnected:
    case kGatewayClosing: return "GW";
    default: return "?\?\?";
    }
}

void CMessagesLog::AppendMessageName(std::uint8_t type, std::string& text) {
    if (const char* name = MessageName(type)) {
        text += ' ';
        text += name;
    }
}

// Serial port 3 receiving 02 06 gives "COM 3->02 06  ready (Panel->PC)". A direction other than
// kReceived counts as sent, and an empty frame gives an empty text without a label.
std::string CMessagesLog::FormatFrame(const std::vector<std::uint8_t>& frame, int direction, int connection_state,
                                      int port_number, const std::vector<bool>* hidden) {
    if (frame.empty()) return "";
    // Flags match bytes by index. With no vector, or past the end of a short one, bytes are shown,
    // so the flags must reach as far as the last byte to be masked.
    auto is_hidden = [&](std::size_t i) { return hidden && i < hidden->size() && (*hidden)[i]; };
    std::string text = LinkLabel(connection_state, port_number);
    text += direction == kReceived ? "->" : "<-";
    const char* ending = direction == kReceived ? " (Panel->PC)" : " (PC->Panel)";
    // Modem dialogue is text, so it is printed as characters, with one "*" for each hidden one,
    // and returns without message name or direction.
    if (connection_state == kModemCommandLine || connection_state == kHangingUp) {
        for (std::size_t i = 0; i < frame.size(); ++i) text += is_hidden(i) ? '*' : static_cast<char>(frame[i]);
        return platform::trimRight(text);
    }
    for (std::size_t i = 0; i < frame.size(); ++i) text += is_hidden(i) ? "** " : platform::format("%02X ", frame[i]);
    // The second byte is looked up as the message type; a one-byte frame has none.
    if (frame.size() >= 2) AppendMessageName(frame[1], text);
    return text + ending;
}
