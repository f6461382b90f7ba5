#pragma once
// The port auto-detection ("Remote Auto Detection") as a controller: on a
// 100 ms timer it opens the serial ports one after another with the serial
// mode's line settings, sends the panel's login probe and waits for a
// panel's answer; where none comes it asks "AT" at 300 baud to tell a
// modem's port. At the end it offers the ports where a panel answered and
// stores the chosen one as the serial mode's "CommPort". It borrows the
// communications window's serial port and link state (5 while a panel is
// probed, 2 while a modem is). Its Qt view shows the status text and the
// bar and forwards Cancel.

#include <cstdint>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "platform/loop.h"
#include "platform/signal.h"

class CComDlg;
class CPanel;

class CAutoDetDlg {
public:
    enum ScanState : int {
        kIdle = 0,
        kScan = 1,
        kWaitPanel = 2,
        kPanelFound = 3,
        kNextPort = 4,
        kPause = 5,
        kWaitModem = 6,
        kModemFound = 7,
    };
    enum Result : int { kRunning = 0, IdOk = 1, IdCancel = 2 };
    static constexpr int kTimerId = 9997;
    static constexpr int kTick_ms = 100;
    static constexpr int kPanelTicks = 30;
    static constexpr int kModemTicks = 30;
    static constexpr int kPauseTicks = 5;

    // The panel session acknowledges a panel's answer to the probe.
    CAutoDetDlg(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel);
    ~CAutoDetDlg();
    CAutoDetDlg(const CAutoDetDlg&) = delete;
    CAutoDetDlg& operator=(const CAutoDetDlg&) = delete;

    // Runs the scan until it ends: IdOk when a port was stored, IdCancel
    // otherwise (a port may still have been stored after a Cancel).
    int DoModal(bool show_window = true);

    void OnInitDialog();
    void OnTimer();
    void OnCancel();
    void OnDestroy();
    void OnHelp();
    // A good frame of the port being probed (the panel session cut it).
    void OnPacketReceived(const std::uint8_t* frame, std::size_t length);
    void OnPacketReceived(const std::vector<std::uint8_t>& frame) { OnPacketReceived(frame.data(), frame.size()); }
    int PickAndStorePort();

    // What the view shows.
    std::string GetCaption() const;
    std::string GetCancelText() const;
    const std::string& GetStatusText() const { return m_status; }
    int GetProgressUpper() const { return m_progressUpper; }
    int GetProgressPosition() const { return m_progressPosition; }
    bool IsEnded() const { return m_result != kRunning; }
    platform::Signal<> changed;

    int GetState() const { return m_nState; }
    int GetPort() const { return m_nPort; }
    int GetLastPort() const { return m_nLastPort; }
    const std::vector<unsigned>& GetFoundPorts() const { return m_foundPorts; }
    const std::vector<std::uint8_t>& GetProbeFrame() const { return m_probeFrame; }

    // The probe: the panel's login with address 0000 and a zero code.
    static std::vector<std::uint8_t> BuildProbeFrame();

private:
    void Scan();
    void WaitPanel();
    void WaitModem();
    void NextPort();
    void ClosePort();
    void ShowPortStatus(int text_id);
    void ShowScanStatus(int text_id);
    void StepProgress();
    void SetProgress(int upper, int position);
    void End(int result);

    CComDlg& m_com;
    platform::Loop& m_loop;
    AppServices m_services;
    CPanel& m_panel;
    platform::TimerId m_timer = 0;
    int m_result = kRunning;
    bool m_windowShown = false;

    std::string m_status;
    int m_progressUpper = 100;
    int m_progressPosition = 0;
    int m_nLastPort = 4;
    int m_nPort = 1;
    std::vector<unsigned> m_foundPorts;
    std::vector<std::uint8_t> m_probeFrame;
    int m_nState = kIdle;
    int m_nTicks = 0;
};
