#pragma once
// What the panel session and the link need of the message layer (the older
// panels' tagged messages and the enrollment bridge of newer panels). The
// application object holds one (theApp().m_pMessageLayer), null until that
// subsystem installs it; without one the layer does not listen, expects no
// extended reply, and nothing is sent through it.

#include <cstdint>
#include <vector>

class base_command;

class PanelMessageLayer {
public:
    virtual ~PanelMessageLayer() = default;
    // The layer takes received chunks: the remote keypad or the server mode
    // listens, or a request of the layer awaits its answer.
    virtual bool IsListening() const = 0;
    // An 0xB0 reply of a newer panel is expected.
    virtual bool IsExtendedReplyExpected() const = 0;
    virtual void SetExtendedReplyExpected(bool expected) = 0;
    // A chunk received on the link, for the layer's own frame assembler.
    virtual void OnBytesReceived(const std::vector<std::uint8_t>& chunk) = 0;
    // Sends a packet of the enrollment library as an 0xB0 message.
    virtual bool SendExtendedPacket(const std::vector<std::uint8_t>& packet) = 0;
    // The enrollment library's stop command (a base command of type 18
    // with a 60 s time-out).
    virtual void SubmitStopCommand() = 0;
    // An 0xB0 request of an older panel's device query (the sub type, then
    // the bytes), sent and waited for; true when the panel answered it.
    virtual bool SendExtendedRequest(int sub_type, const std::vector<std::uint8_t>& bytes) = 0;
    // Hands a command to the enrollment library; the object stays the
    // caller's.
    virtual void SubmitCommand(base_command& command) = 0;
    // The state of the library's last command: still under way, or ended
    // in a failure.
    virtual bool IsCommandInProgress() const = 0;
    virtual bool IsCommandFailed() const = 0;
};
