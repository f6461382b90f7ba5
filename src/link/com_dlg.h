#pragma once
// The communications window as a controller: the one owner of the link to
// the panel. It opens and closes the serial port and the TCP/IP connection
// (the modem and gateway links plug in through their seams), writes every
// frame and logs it, hands every received chunk to the panel session (and
// to the message layer while that listens), runs the one-second session
// tick and the device poll timer, and keeps the messages log. Its Qt view
// shows the log and forwards the operator's buttons.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/messages_log.h"
#include "panel/session_link.h"
#include "platform/loop.h"
#include "platform/signal.h"

namespace platform {
class SerialPort;
class TcpConnection;
}  // namespace platform

class CComDlg : public SessionLink {
public:
    static constexpr int kSessionTimerId = 9998;
    static constexpr int kPollTimerId = 9355;
    static constexpr int kSessionTick_ms = 1000;
    // How long a TCP/IP connect may take before it counts as failed.
    static constexpr int kTcpConnectTimeout_ms = 15000;

    CComDlg(platform::Loop& loop, platform::SerialPort& serial);
    ~CComDlg() override;
    CComDlg(const CComDlg&) = delete;
    CComDlg& operator=(const CComDlg&) = delete;

    // The window's creation: the session tick starts and runs until Destroy.
    void Create();
    void Destroy();
    bool HasWindow() const override { return m_created; }
    // Frames are listed only while the window is shown; the view follows.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    // Emitted when the window is shown or hidden (the log has its own).
    platform::Signal<> changed;
    // The serial port the window drives (tests give an in-memory one);
    // null goes back to the port it was built with.
    void SetSerialPort(platform::SerialPort* serial);
    platform::SerialPort& SerialPort() { return *m_serial; }

    // Opens the link of the current mode; with login_after_connect the
    // panel session logs in as soon as it is open. Returns the connection
    // state after the attempt (0: no link).
    int Connect(int login_after_connect);
    void HangUp() override;
    // Writes a frame to the open link (by state), logs it as sent and
    // clears the tick counter; 0 for an empty frame.
    int SendBytes(const std::vector<std::uint8_t>& frame) override;
    void SendText(const std::string& text);
    void SendModemCommand(std::string text);
    bool OpenModemPort();
    void ChangeBaudRate(int baud) override;

    // Settings of the channel (the instance number).
    int GetWorkingMode(const std::string& fallback = "0") override;
    void SetWorkingMode(int mode);
    static std::string GetModeRegistryKey(unsigned char mode);
    static std::string GetDefaultBaudRate(unsigned char mode);
    static std::string GetModemInitString(const std::string& section);
    static bool IsModemMode(unsigned char mode);
    static bool IsCallbackMode(unsigned char mode);
    static bool IsPstnMode(int mode);
    static bool IsGsmMode(int mode);

    void StartKeepAliveTimer(int period_ms) override;
    void StopKeepAliveTimer() override;
    void OnTimer(int timer_id);

    // Received input.
    void OnCommSerial(const std::vector<std::uint8_t>& chunk);
    void OnDataArrivalSocket(const std::vector<std::uint8_t>& chunk);
    void OnDataReceivedGateway(const std::vector<std::uint8_t>& block);
    void OnConnectionStatusGateway(int code, const std::string& text);
    void OnConnectionTerminatedGateway();
    // A good frame while a port is probed for a panel (state 5).
    void OnAutoDetectFrame(const std::vector<std::uint8_t>& frame) override;

    // The messages log.
    void AddLogLine(const std::string& text) override;
    void LogFrame(const std::vector<std::uint8_t>& frame, int direction) override;
    void LogBytes(const std::uint8_t* bytes, int count, int direction);
    CMessagesLog& MessagesLog() { return m_log; }
    // "Save to Log": appends every line to Messages_<channel>.log in the home folder.
    void OnSaveToLog(bool on);
    void OnClear() { m_log.Clear(); }
    std::string LogFilePath() const;
    // "Messages window", with the channel when it is above 1.
    std::string WindowTitle() const;

    // Seams of the links that come with the modem and gateway work: each
    // returns the connection state it reached (0: none).
    using LinkOpener = std::function<int(int login_after_connect)>;
    void SetModemDialer(LinkOpener dialer) { m_modemDialer = std::move(dialer); }
    void SetGatewayConnector(LinkOpener connector) { m_gatewayConnector = std::move(connector); }
    using BytesSink = std::function<void(const std::vector<std::uint8_t>&)>;
    void SetGatewayOutput(BytesSink output) { m_gatewayOutput = std::move(output); }
    void SetGatewayDisconnect(std::function<void()> disconnect) { m_gatewayDisconnect = std::move(disconnect); }
    void SetAutoDetectReceiver(BytesSink receiver) { m_autoDetectReceiver = std::move(receiver); }
    // Runs the port auto-detection; true when it found a port (absent: declined).
    void SetAutoDetection(std::function<bool()> detection) { m_autoDetection = std::move(detection); }

    // Shared state the link dialogs read and write (with the part the
    // session reads too: connectionState, tickCount, lastModemAnswer).
    std::string modemLine;
    std::string lastFailureAnswer;
    std::string callerNumber;
    std::string gatewayStatusText;
    int gatewayStatusCode = 0;
    int socketsReady = 1;
    int communicationMode = 0;
    // Why the last attempt to open a link failed (the system's reason with
    // the device or address); empty after a link opened.
    std::string lastLinkError;

private:
    int ConnectSerial(int login_after_connect);
    int ConnectTcp();
    void OnSocketClosed(int error);
    void CloseSocket();
    void HandToSession(const std::vector<std::uint8_t>& chunk);
    void ParseModemText(const std::vector<std::uint8_t>& chunk);
    void ShowLinkError(const std::string& text);

    platform::Loop& m_loop;
    platform::SerialPort* m_builtWithSerial;
    platform::SerialPort* m_serial;
    CMessagesLog m_log;
    std::unique_ptr<platform::TcpConnection> m_socket;
    bool m_socketConnected = false;
    bool m_socketFailed = false;
    bool m_created = false;
    bool m_visible = false;
    platform::TimerId m_sessionTimer = 0;
    platform::TimerId m_pollTimer = 0;
    int m_portNumber = 0;

    LinkOpener m_modemDialer;
    LinkOpener m_gatewayConnector;
    BytesSink m_gatewayOutput;
    std::function<void()> m_gatewayDisconnect;
    BytesSink m_autoDetectReceiver;
    std::function<bool()> m_autoDetection;
};
