#pragma once
// The remote keypad's controller, CKeypilotDlg ("Keypilot"): arms Away or
// Home (Instant, Latchkey), disarms, asks for the status and opens the
// bypass dialog; shows the panel's six display lines in its LCD and keeps a
// list of the panel's events, newest on top. While open it is the message
// layer's keypad interface, so display lines, event lines and the buttons'
// state arrive through it. Built without a window (the server mode), its
// interface only collects the event lines in `lineQueue`. Its Qt window is
// editing/ui/keypilot_dlg_view.h.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "panel/keypilot_interface.h"
#include "platform/loop.h"
#include "platform/signal.h"

class CPanel;
class CProtocol2;
class CTarvApp;
class Texts;
class UserMessages;

class CKeypilotDlg : public CKeypilotInterface {
public:
    static constexpr int kFirstReading_ms = 1000;
    static constexpr int kSessionWatch_ms = 1000;
    static constexpr int kDisplayLines = 6;
    static constexpr int kCaptionText = 43170;
    static constexpr int kInitializingText = 43246;
    static constexpr int kTransferringText = 43247;
    static constexpr int kStateAfterLogoutText = 43248;
    static constexpr int kInitFailedText = 43249;
    static constexpr int kBypassNoteText = 43174;
    static constexpr int kWaitText = 43529;

    enum class Button { Away, Home, Disarm };

    // What the window shows of the buttons.
    struct Controls {
        bool away = false;
        bool home = false;
        bool disarm = false;
        bool status = false;
        bool bypass = false;
        bool instant = false;
        bool latchkey = false;
        bool ok = true;
        bool latchkeyShown = true;
        bool partitionsShown = false;
        std::array<bool, 3> partitionShown{};
        std::array<bool, 3> partitionEnabled{};
    };

    CKeypilotDlg(CPanel& panel, CProtocol2& layer, CTarvApp& app, platform::Loop& loop, const Texts& texts,
                 UserMessages& messages);
    ~CKeypilotDlg() override;
    CKeypilotDlg(const CKeypilotDlg&) = delete;
    CKeypilotDlg& operator=(const CKeypilotDlg&) = delete;

    void ShowLatchkey(bool show) { m_showLatchkey = show; }
    void SetClockFormats(bool day_first_date, bool clock_24_hour) {
        m_dayFirstDate = day_first_date;
        m_clock24Hour = clock_24_hour;
    }
    // The bypass dialog, run modally by the window that opened the keypad.
    void SetBypassRunner(std::function<void()> run) { m_runBypass = std::move(run); }

    // The window opened: the keypad becomes the layer's interface and the
    // first status reading is due a second later.
    void OnInitDialog();
    void OnAway() { Arm(Button::Away); }
    void OnHome() { Arm(Button::Home); }
    void OnDisarm() { Arm(Button::Disarm); }
    void OnStatus();
    void OnBypass();
    // OK or the close box: true when the window may close now.
    bool OnOK();

    // The check boxes, as the window reports them.
    void SetInstant(bool on) { m_instant = on; }
    void SetLatchkey(bool on) { m_latchkey = on; }
    void SetPartitionChecked(int index, bool on);
    bool IsPartitionChecked(int index) const { return m_partitionChecked.at(static_cast<std::size_t>(index)); }
    std::uint8_t GetSelectedPartitions() const;

    // ---- What the window shows ----
    std::string Caption() const;
    const std::string& LcdText() const { return m_lcdText; }
    const std::array<std::string, kDisplayLines>& DisplayLines() const { return m_lines; }
    const std::deque<std::string>& EventLines() const { return m_events; }
    const Controls& GetControls() const { return m_controls; }
    bool IsBusy() const { return m_busy; }
    platform::Signal<> changed;

    // ---- CKeypilotInterface ----
    bool InsertLine(int position, const std::string& text) override;
    int GetLineCount() const override;
    bool ClearLines() override;
    void SetDisplayText(int display, const std::string& text) override;
    int UpdateStatus(int, int, const std::string&, const std::string&) override { return 0; }
    void EnableControls(bool enable, bool refresh_partitions) override;

    // Event lines gathered while there is no window.
    std::vector<std::string> lineQueue;

private:
    bool Newer() const;
    bool LoggedIn() const;
    void OnFirstReading();
    void OnSessionWatch();
    void Arm(Button button);
    void SetStatusLine(const std::string& text);
    void SetDateTimeLine(const std::string& text);
    bool ShowPanelDateTime();
    void ShowPartitions();
    void ShowLcd(int lines);
    std::string Text(int id, const char* fallback) const;

    CPanel& m_panel;
    CProtocol2& m_layer;
    CTarvApp& m_app;
    platform::Loop& m_loop;
    const Texts& m_texts;
    UserMessages& m_messages;
    std::function<void()> m_runBypass;
    bool m_hasWindow = false;
    bool m_showLatchkey = true;
    bool m_dayFirstDate = false;
    bool m_clock24Hour = false;
    bool m_instant = false;
    bool m_latchkey = false;
    std::array<bool, 3> m_partitionChecked{};
    std::array<std::string, kDisplayLines> m_lines;
    std::string m_lcdText;
    std::deque<std::string> m_events;
    Controls m_controls;
    bool m_busy = false;
    bool m_refusing = false;
    CKeypilotInterface* m_previousInterface = nullptr;
    platform::TimerId m_firstTimer = 0;
    platform::TimerId m_watchTimer = 0;
};
