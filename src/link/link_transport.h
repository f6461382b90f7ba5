#pragma once
// A link to the panel as the communications window drives it: one class
// per kind of link (the serial cable, the modem line, TCP/IP, the gateway),
// chosen by the mode table's transport column. The window opens the link of
// the channel's mode, and writes and closes through the transport whose
// states the shared connection state is in.

#include <cstdint>
#include <string>
#include <vector>

#include "model/link_modes.h"

class LinkTransport {
public:
    // Open's answer when the attempt ended and the operator was told why
    // already (declined, cancelled): the window adds no "no link" message.
    static constexpr int kRefused = -1;

    virtual ~LinkTransport() = default;

    // The kind of link it is, as the mode table names it.
    virtual LinkTransportKind Kind() const = 0;

    // Opens the link for the channel's mode: the connection state it
    // reached (kClosed: no link), or kRefused.
    virtual int Open(int login_after_connect) = 0;
    // Writes bytes to the open link; nothing while it is not open for them.
    virtual void Send(const std::vector<std::uint8_t>& bytes) = 0;
    // Closes the link from the states that close it.
    virtual void Close() = 0;
    // The connection state while it is one of this transport's, else kClosed.
    virtual int State() const = 0;
    // Whether the panel login after Open is the link's own (the dial dialog
    // logs in, the gateway starts the session on its status) rather than
    // the window's, right after Open.
    virtual bool LogsInItself() const = 0;
    // Whether a panel session may be running over the link now, so that a
    // logout must reach the panel before the link closes.
    virtual bool CarriesSession() const = 0;
};

// What a transport needs of the window that owns it (CComDlg): the state the
// link shares with the panel session and the dialogs, the window's logged
// output and messages log, and the session's part in opening and losing a
// link.
class TransportHost {
public:
    virtual ~TransportHost() = default;

    virtual int ConnectionState() const = 0;
    virtual void SetConnectionState(int state) = 0;
    // The channel (instance number) whose settings the link uses, and its mode.
    virtual int Channel() const = 0;
    virtual int WorkingMode() = 0;

    // Bytes out the window's way: written by the transport of the state,
    // logged as sent (the hidden positions masked), shown to the traffic
    // monitor; the session's silent ticks count again from 0.
    virtual void SendLogged(const std::vector<std::uint8_t>& bytes, const std::vector<bool>* hidden) = 0;
    virtual void AddLogLine(const std::string& text) = 0;
    // Why a link did not open: the window's last link error, logged, and
    // shown to the operator when asked.
    virtual void LinkFailed(const std::string& text, bool show) = 0;

    // The modem's answers to the last command, cleared before the next one;
    // the failure answer of the last dial, cleared before a dial.
    virtual void ClearModemAnswers() = 0;
    virtual void ClearFailureAnswer() = 0;
    // Waits up to ms for a modem answer holding the word (the session's
    // wait, which the dial dialog's Cancel ends); true when it came.
    virtual bool WaitForModemAnswer(int ms, const std::string& word) = 0;
    // The server mode's window runs: a hang-up does not wait for the modem.
    virtual bool ServerModeRuns() const = 0;

    // The network layer started with the program.
    virtual bool SocketsReady() const = 0;
    // Bytes that arrived on the TCP/IP link.
    virtual void SocketData(const std::vector<std::uint8_t>& chunk) = 0;
    // The link went down under the panel session: the session ends.
    virtual void EndSession() = 0;
};
