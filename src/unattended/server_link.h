#pragma once
// What the answering server mode asks of the modem line: open its port,
// arm it to answer, read what it says and who calls, and hand the line to
// the panel session once connected. ComDlgServerLink is the program's (the
// communications window's modem line); a test may hand its own.

#include <string>

class ServerLink {
public:
    virtual ~ServerLink() = default;
    // Opens the modem's port for the channel's mode; true when it is open
    // (or was already).
    virtual bool OpenPort() = 0;
    // The mode's initialisation line followed by the answer command, sent
    // after the port has settled; false when the port did not open.
    virtual bool Arm(const std::string& answer_command) = 0;
    // The modem's last answer, as received.
    virtual std::string LastAnswer() const = 0;
    // The caller's number the modem reported; empty when none.
    virtual std::string CallerNumber() const = 0;
    // Forgets the last answer and the caller's number.
    virtual void ClearAnswers() = 0;
    // "CONNECT" was heard: what arrives now is the panel's.
    virtual void TakeLine() = 0;
};
