#pragma once
// The serial cable (mode 0): the stored COM port opened with the serial
// section's settings and no handshaking; a port number that is no port
// asks whether to run the port auto-detection. The auto-detection borrows
// the same port to probe for a panel.

#include <functional>
#include <string>

#include "link/link_transport.h"

class ProfileSettings;
class SerialLine;
class UserMessages;

class SerialCableTransport final : public LinkTransport {
public:
    static constexpr int kBadPortText = 32852;  // asks for the auto-detection

    SerialCableTransport(TransportHost& host, SerialLine& line, ProfileSettings& settings, UserMessages& messages);

    // Runs the port auto-detection; true when it found (and stored) a port.
    void SetAutoDetection(std::function<bool()> detection) { m_autoDetection = std::move(detection); }

    LinkTransportKind Kind() const override { return LinkTransportKind::SerialCable; }
    int Open(int login_after_connect) override;
    void Send(const std::vector<std::uint8_t>& bytes) override;
    void Close() override;
    // Open (1), or borrowed by the auto-detection (5).
    int State() const override;
    bool LogsInItself() const override { return false; }
    bool CarriesSession() const override;

    // The port as the auto-detection borrows it: a COM number, a settings
    // text ("9600,N,8,1") and no handshaking.
    bool OpenProbe(int port_number, const std::string& settings_text);

private:
    TransportHost& m_host;
    SerialLine& m_line;
    ProfileSettings& m_settings;
    UserMessages& m_messages;
    std::function<bool()> m_autoDetection;
};
