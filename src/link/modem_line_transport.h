#pragma once
// The modem line (the telephone and GSM modes and the server mode): a modem
// on the window's serial port. Opening it dials through the dialer (the
// window's dial dialog: initialise, dial, wait for the carrier, log in,
// arrange the call-back); closing it is the escape and "ATH". Its own
// operations drive the modem for every part that talks to it, with or
// without the dial dialog: open the port, send commands, answer a call and
// take the line, dial, hang up.

#include <cstddef>
#include <functional>
#include <string>

#include "link/link_transport.h"
#include "platform/loop.h"

class ProfileSettings;
class SerialLine;
class UserMessages;

class ModemLineTransport final : public LinkTransport {
public:
    static constexpr int kBadPortText = 32853;
    // A modem takes "+++" as its escape only after a silence longer than
    // its guard time (S12, one second by default) on both sides; a pause of
    // just the guard time leaves the escape to chance and "ATH" may reach
    // the panel as data. Half a second more covers a modem whose timer
    // ticks late.
    static constexpr int kEscapeGuard_ms = 1500;
    static constexpr int kHangUpAnswer_ms = 2000;

    ModemLineTransport(TransportHost& host, SerialLine& line, platform::Loop& loop, ProfileSettings& settings,
                       UserMessages& messages);

    // What dials: a nonzero connection state when the line is up (and the
    // session logged in when asked), else 0. The window gives its dial
    // dialog; tests and tools their own.
    using Dialer = std::function<int(int login_after_connect)>;
    void SetDialer(Dialer dialer) { m_dialer = std::move(dialer); }

    LinkTransportKind Kind() const override { return LinkTransportKind::ModemLine; }
    int Open(int login_after_connect) override;
    void Send(const std::vector<std::uint8_t>& bytes) override;
    // The hang-up, from the command line or the data line.
    void Close() override;
    // The command line (2), the data line (3), hanging up (9).
    int State() const override;
    bool LogsInItself() const override { return true; }
    bool CarriesSession() const override;

    // Opens the modem's port for the channel's mode, with RTS/CTS, and puts
    // the link on the modem's command line; true at once while any link is
    // open. A port number that is no port says so (32853).
    bool OpenPort();
    // A command line to the modem ("\r" added unless it holds one); the
    // modem's last answers are cleared first.
    void SendCommand(std::string text);
    // The same with [at, at + count) a code: its letters and digits are
    // masked in the messages log.
    void SendCommandHiding(std::string text, std::size_t at, std::size_t count);
    // Dials the channel's mode through the dialer: the state reached, or 0.
    int Dial(int login_after_connect);
    // Has the modem answer the next call: the port opened, and the mode's
    // initialisation sent with the answer command ("S0=1": at the first
    // ring). The caller watches the answers for "CONNECT", then takes the
    // line. False when the port did not open.
    bool Answer(const std::string& answer_command = "S0=1");
    // The modem said "CONNECT": what it receives now is the panel's.
    void TakeLine();
    // "+++" between silences longer than the guard time, "ATH", the modem's
    // "OK" (not while the server mode runs: a second), the port closed.
    void HangUp() { Close(); }

private:
    std::string SectionOf(int mode) const;

    TransportHost& m_host;
    SerialLine& m_line;
    platform::Loop& m_loop;
    ProfileSettings& m_settings;
    UserMessages& m_messages;
    Dialer m_dialer;
};
