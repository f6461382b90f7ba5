#include "link/serial_cable_transport.h"

#include <optional>

#include "link/serial_line.h"
#include "model/communication_settings.h"
#include "model/profile_settings.h"
#include "model/user_messages.h"
#include "platform/presenter.h"
#include "registry/link_types.h"

SerialCableTransport::SerialCableTransport(TransportHost& host, SerialLine& line, ProfileSettings& settings,
                                           UserMessages& messages)
    : m_host(host), m_line(line), m_settings(settings), m_messages(messages) {}

int SerialCableTransport::Open(int) {
    const std::string section = comm_settings::ModeSection(Serial, m_host.Channel());
    auto stored_port = [&] {
        return comm_settings::ComPortNumber(m_settings.GetSetting(section, "CommPort", "COM 1"));
    };
    int port = stored_port();
    if (port < 1 || port > 255) {
        if (m_messages.ShowMessageById(kBadPortText) != platform::mb::IdOk) return kRefused;
        if (!m_autoDetection || !m_autoDetection()) return kRefused;
        port = stored_port();
    }
    const std::string settings_text =
        comm_settings::SerialSettingsText(m_settings, section, comm_settings::kSerialConnectBaudRate);
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    std::string error;
    if (!settings) {
        error = "Invalid port settings: " + settings_text;
    } else {
        settings->handshaking = 0;
        m_line.Close();
        if (m_line.Open(port, *settings, &error)) {
            m_host.SetConnectionState(kSerialOpen);
            return kSerialOpen;
        }
    }
    m_host.LinkFailed(error, true);
    if (!m_line.IsOpen()) m_host.SetConnectionState(kClosed);
    return kClosed;
}

void SerialCableTransport::Send(const std::vector<std::uint8_t>& bytes) { m_line.Write(bytes); }

void SerialCableTransport::Close() {
    // The auto-detection gives its port back itself.
    if (m_host.ConnectionState() != kSerialOpen) return;
    m_line.Close();
    m_host.SetConnectionState(kClosed);
}

// The cable and the modem line share the serial port: while it is open a
// session may be running on it, whichever of them opened it.
bool SerialCableTransport::CarriesSession() const { return m_line.Port().isOpen(); }

int SerialCableTransport::State() const {
    const int state = m_host.ConnectionState();
    return state == kSerialOpen || state == kAutoDetectPort ? state : kClosed;
}

bool SerialCableTransport::OpenProbe(int port_number, const std::string& settings_text) {
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    if (!settings) return false;
    settings->handshaking = 0;
    m_line.Close();
    std::string error;
    return m_line.Open(port_number, *settings, &error);
}
