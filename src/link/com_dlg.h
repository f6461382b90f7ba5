#pragma once
// The communications window as a controller: the one owner of the link to
// the panel. It opens the link of the channel's mode through that mode's
// transport (the mode table's column: the serial cable, the modem line with
// its dial dialog, TCP/IP, the gateway, whose login control plugs in
// through its seams), writes and closes through the transport whose states
// the link is in, runs the port auto-detection, logs every frame, hands
// every received chunk to the panel session (and to the message layer while
// that listens), runs the one-second session tick and the device poll
// timer, and keeps the messages log. Its Qt view shows the log and forwards
// the operator's buttons.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/gateway_transport.h"
#include "link/messages_log.h"
#include "link/modem_line_transport.h"
#include "link/serial_cable_transport.h"
#include "link/serial_line.h"
#include "link/tcp_ip_transport.h"
#include "model/link_modes.h"
#include "panel/session_link.h"
#include "platform/loop.h"
#include "platform/signal.h"

class CAutoDetDlg;
class LinkDialogWindows;
class CDbgCommMonitor;
class CPanel;
class CTarvApp;
class ProfileSettings;
class Texts;
class UserMessages;
struct AppServices;

class CComDlg : public SessionLink {
public:
    static constexpr int kSessionTimerId = 9998;
    static constexpr int kPollTimerId = 9355;
    static constexpr int kSessionTick_ms = 1000;
    // How long a TCP/IP connect may take before it counts as failed.
    static constexpr int kTcpConnectTimeout_ms = TcpIpTransport::kConnectTimeout_ms;

    // The panel session it hands what arrives; the application for the
    // channel, the data folder, the traffic monitor and the busy modes.
    CComDlg(platform::Loop& loop, platform::SerialPort& serial, const AppServices& services, CPanel& panel,
            CTarvApp& app);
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
    void SetSerialPort(platform::SerialPort* serial) { m_line.UsePort(serial); }
    platform::SerialPort& SerialPort() { return m_line.Port(); }

    // Opens the link of the current mode through its transport; with
    // login_after_connect the panel session logs in as soon as it is open.
    // Returns the connection state after the attempt (0: no link).
    int Connect(int login_after_connect);
    // Whether a panel session may be running over the open link, whichever
    // kind it is: a logout must reach the panel before the link closes.
    bool CarriesSession();
    // Closes the link through the transport of its state.
    void HangUp() override;
    // Writes a frame through the transport of the link's state, logs it as
    // sent and clears the tick counter; 0 for an empty frame.
    int SendBytes(const std::vector<std::uint8_t>& frame) override;
    void SendText(const std::string& text);
    void SendModemCommand(std::string text);
    // A modem command whose part [at, at + count) is a code: the messages
    // log shows its letters and digits masked.
    void SendModemCommandHiding(std::string text, std::size_t at, std::size_t count);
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

    // The number of COM ports to try: the larger of the count of ports
    // present and the highest port number among them; 4 when it cannot be
    // had or lies outside 1..255.
    int GetComPortCount();
    // Where the system's serial ports are looked for (tests give a tree).
    void SetDeviceRoot(const std::filesystem::path& root) { m_line.SetDeviceRoot(root); }
    const comm_settings::SerialPortScan& PortScan() const { return m_line.Scan(); }

    // The serial port as the port auto-detection borrows it: opened on a
    // port number with a settings text and no handshaking.
    bool OpenProbePort(int port_number, const std::string& settings_text);
    bool IsSerialPortOpen() const;
    void CloseSerialPort();

    // The modal link dialogs of this window: the dial dialog (the modem
    // modes' Connect) and the port auto-detection; the result is the
    // dialog's (1 OK, 2 Cancel).
    int RunDialDialog(int login_after_connect);
    int RunAutoDetection();
    CAutoDetDlg* AutoDetection() { return m_autoDetDlg.get(); }
    // Their windows (null: they run without windows, with nobody to ask).
    void SetDialogWindows(LinkDialogWindows* windows) { m_dialogWindows = windows; }
    LinkDialogWindows* GetDialogWindows() const { return m_dialogWindows; }
    // A number the dial dialog dials in the channel's mode in place of the
    // site's numbers, as an operator types it into the dialog (scripts and
    // tools without a site to take it from); empty: the site's.
    void SetDialNumber(std::string number) { m_dialNumber = std::move(number); }
    const std::string& GetDialNumber() const { return m_dialNumber; }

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
    // "Save to Log": appends every line to Messages_<channel>.log in the user's data folder.
    void OnSaveToLog(bool on);
    void OnClear() { m_log.Clear(); }
    std::string LogFilePath() const;
    // "Messages window", with the channel when it is above 1.
    std::string WindowTitle() const;

    // The transports. The modem line's operations serve every part that
    // drives the modem (the dial dialog, the automatic download, the server
    // mode); the transport of a kind is null for LinkTransportKind::None.
    ModemLineTransport& Modem() { return m_modem; }
    // The channel (instance number) whose settings the window uses.
    int ChannelNumber() const;
    LinkTransport* Transport(LinkTransportKind kind);

    // Seams of the modem and gateway links: each returns the connection
    // state it reached (0: none). Without a dialer the window's own dial
    // dialog opens the modem modes.
    using LinkOpener = std::function<int(int login_after_connect)>;
    void SetModemDialer(LinkOpener dialer);
    void SetGatewayConnector(LinkOpener connector) { m_gateway.SetConnector(std::move(connector)); }
    using BytesSink = std::function<void(const std::vector<std::uint8_t>&)>;
    void SetGatewayOutput(BytesSink output) { m_gateway.SetOutput(std::move(output)); }
    void SetGatewayDisconnect(std::function<void()> disconnect) { m_gateway.SetDisconnect(std::move(disconnect)); }
    void SetAutoDetectReceiver(BytesSink receiver) { m_autoDetectReceiver = std::move(receiver); }
    // Runs the port auto-detection; true when it found a port (default:
    // the window's own auto-detection).
    void SetAutoDetection(std::function<bool()> detection);

    // Shared state the link dialogs read and write (with the part the
    // session reads too: connectionState, tickCount, lastModemAnswer).
    std::string modemLine;
    // The last complete modem line, answer word or not: a modem whose result
    // codes are off says nothing but the echo of what it was sent.
    std::string lastModemLine;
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
    class Host;

    int Send(const std::vector<std::uint8_t>& frame, const std::vector<bool>* hidden);
    // Every transport the window drives, one per kind of link.
    std::array<LinkTransport*, 4> Transports();
    // The transport whose states the link is in; null while it is closed.
    LinkTransport* Carrier();
    void HandToSession(const std::vector<std::uint8_t>& chunk);
    void ParseModemText(const std::vector<std::uint8_t>& chunk);
    void ShowLinkError(const std::string& text);
    CPanel* Panel() const { return &m_panel; }
    // The traffic monitor, while it has its window.
    CDbgCommMonitor* TrafficMonitor() const;

    platform::Loop& m_loop;
    ProfileSettings& m_settings;
    UserMessages& m_messages;
    Texts& m_texts;
    CPanel& m_panel;
    CTarvApp& m_app;
    CMessagesLog m_log;
    bool m_created = false;
    bool m_visible = false;
    platform::TimerId m_sessionTimer = 0;
    platform::TimerId m_pollTimer = 0;

    BytesSink m_autoDetectReceiver;
    LinkDialogWindows* m_dialogWindows = nullptr;
    std::unique_ptr<CAutoDetDlg> m_autoDetDlg;
    std::string m_dialNumber;

    // The link: the serial port the cable and the modem share, and one
    // transport per kind of link.
    std::unique_ptr<Host> m_host;
    SerialLine m_line;
    SerialCableTransport m_serialCable;
    ModemLineTransport m_modem;
    TcpIpTransport m_tcpIp;
    GatewayTransport m_gateway;
};
