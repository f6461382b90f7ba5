#include "link/modem_line_transport.h"

#include <cctype>
#include <optional>

#include "link/serial_line.h"
#include "model/communication_settings.h"
#include "model/profile_settings.h"
#include "model/user_messages.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

std::vector<std::uint8_t> BytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

}  // namespace

ModemLineTransport::ModemLineTransport(TransportHost& host, SerialLine& line, platform::Loop& loop,
                                       ProfileSettings& settings, UserMessages& messages)
    : m_host(host), m_line(line), m_loop(loop), m_settings(settings), m_messages(messages) {}

int ModemLineTransport::Open(int login_after_connect) {
    m_host.ClearFailureAnswer();
    if (!m_dialer || m_dialer(login_after_connect) == 0) {
        // The dialer said why; the port is given up.
        m_host.SetConnectionState(kClosed);
        m_line.Close();
        return kRefused;
    }
    return m_host.ConnectionState();
}

int ModemLineTransport::Dial(int login_after_connect) {
    const int state = Open(login_after_connect);
    return state == kRefused ? kClosed : state;
}

void ModemLineTransport::Send(const std::vector<std::uint8_t>& bytes) { m_line.Write(bytes); }

void ModemLineTransport::Close() {
    const int state = m_host.ConnectionState();
    if (state != kModemCommandLine && state != kModemDataLine) return;
    // The commands go out in the hanging-up state, which writes them and
    // reads the modem's answer as modem text; "+++" is taken as the escape
    // only with a silence longer than the guard time before and after it.
    // The guard waits run the loop: queued output has to leave meanwhile,
    // or the modem would see "+++" and "ATH" as one burst and stay on line.
    m_host.SetConnectionState(kHangingUp);
    m_line.WaitForSilence(kEscapeGuard_ms);
    m_host.SendLogged(BytesOf("+++"), nullptr);
    m_line.WaitForSilence(kEscapeGuard_ms);
    SendCommand("ATH\r");
    if (m_host.ServerModeRuns())
        m_loop.sleep(1000);
    else
        m_host.WaitForModemAnswer(kHangUpAnswer_ms, "OK");
    m_line.Close();
    m_host.SetConnectionState(kClosed);
}

bool ModemLineTransport::CarriesSession() const { return m_line.Port().isOpen(); }

int ModemLineTransport::State() const {
    const int state = m_host.ConnectionState();
    return state == kModemCommandLine || state == kModemDataLine || state == kHangingUp ? state : kClosed;
}

std::string ModemLineTransport::SectionOf(int mode) const {
    // The mode as the window's operations have always taken it: 8 bits.
    return comm_settings::ModeSection(static_cast<unsigned char>(mode), m_host.Channel());
}

bool ModemLineTransport::OpenPort() {
    if (m_host.ConnectionState() != kClosed) return true;
    const int mode = m_host.WorkingMode();
    const std::string section = SectionOf(mode);
    const int port = comm_settings::ComPortNumber(m_settings.GetSetting(section, "CommPort", "COM 1"));
    if (port < 1 || port > 255) {
        m_messages.ShowMessageById(kBadPortText);
        return false;
    }
    const std::string settings_text =
        comm_settings::SerialSettingsText(m_settings, section, comm_settings::DefaultBaudRate(static_cast<unsigned char>(mode)));
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    std::string error = "Invalid port settings: " + settings_text;
    if (settings) {
        settings->handshaking = 2;
        m_host.AddLogLine(platform::format("OpenModemPort(%d):%s", port, settings_text.c_str()));
        if (m_line.Open(port, *settings, &error)) {
            m_line.Port().setRts(false);
            m_line.Port().setDtr(true);
            m_host.SetConnectionState(kModemCommandLine);
            return true;
        }
    }
    m_host.LinkFailed(error, true);
    if (!m_line.IsOpen()) m_host.SetConnectionState(kClosed);
    return false;
}

void ModemLineTransport::SendCommand(std::string text) {
    m_host.ClearModemAnswers();
    if (text.find('\r') == std::string::npos) text += '\r';
    m_host.SendLogged(BytesOf(text), nullptr);
}

void ModemLineTransport::SendCommandHiding(std::string text, std::size_t at, std::size_t count) {
    m_host.ClearModemAnswers();
    if (text.find('\r') == std::string::npos) text += '\r';
    std::vector<bool> hidden(text.size(), false);
    // Only the code's own characters: the separators of a tone list stay,
    // so the masked line still shows how many tones went out.
    for (std::size_t i = at; i < at + count && i < text.size(); ++i)
        hidden[i] = std::isalnum(static_cast<unsigned char>(text[i])) != 0;
    m_host.SendLogged(BytesOf(text), &hidden);
}

bool ModemLineTransport::Answer(const std::string& answer_command) {
    if (!OpenPort()) return false;
    // The modem settles on its newly opened port before the first command.
    m_loop.runFor(100);
    SendCommand(comm_settings::ModemInitString(m_settings, SectionOf(m_host.WorkingMode()), m_host.Channel()) +
                answer_command);
    return true;
}

void ModemLineTransport::TakeLine() { m_host.SetConnectionState(kModemDataLine); }
