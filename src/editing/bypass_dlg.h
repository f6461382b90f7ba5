#pragma once
// The bypass dialog's controller, CBypassDlg: one box per zone (number,
// name and, on newer panels, type; fire zones and zones not in use cannot
// be chosen), the change buffer the clicks fill, and Send. Older panels
// (protocol below 3) get the 0xAA message and a status request; newer
// panels get the enrollment library's bypass and unbypass commands. Its
// Qt window is editing/ui/bypass_dlg_view.h.

#include <array>
#include <cstdint>
#include <string>

#include "platform/loop.h"
#include "platform/signal.h"

class CPanel;
class CProtocol2;
class CTarvApp;
class Texts;
class UserMessages;

class CBypassDlg {
public:
    static constexpr int kMaxZones = 64;
    static constexpr int kSessionWatch_ms = 1000;
    // How long an unbypass waits for the session and the library to finish
    // the bypass command (30 pauses of 100 ms).
    static constexpr int kUnbypassWait_ms = 3000;
    static constexpr int kCaptionText = 43530;
    static constexpr int kSendText = 33016;
    static constexpr int kExitText = 33029;
    static constexpr int kFireText = 35142;
    static constexpr int kWaitText = 43529;
    static constexpr int kUnbypassDroppedText = 47630;

    struct ZoneBox {
        bool visible = false;
        bool enabled = false;
        bool checked = false;
        std::string label;
    };

    CBypassDlg(CPanel& panel, CProtocol2& layer, CTarvApp& app, platform::Loop& loop, const Texts& texts,
               UserMessages& messages);
    ~CBypassDlg();
    CBypassDlg(const CBypassDlg&) = delete;
    CBypassDlg& operator=(const CBypassDlg&) = delete;

    // Fills and enables the boxes and starts the session watch.
    void OnInitDialog();
    // A click on the box of zone index+1, now checked or not.
    void ToggleZone(int index, bool checked);
    void OnSend();
    // Exit or Esc: true when the dialog may close (no reply awaited).
    bool OnCancel();

    const std::array<ZoneBox, kMaxZones>& Boxes() const { return m_boxes; }
    bool IsSendEnabled() const { return m_sendEnabled; }
    bool IsExitEnabled() const { return m_exitEnabled; }
    bool IsBusy() const { return m_busy; }
    std::string Caption() const;
    std::string SendText() const;
    std::string ExitText() const;
    // Bytes 0-7 the zones to bypass, 8-15 the zones to take back (zone n:
    // bit (n - 1) % 8 of byte (n - 1) / 8).
    const std::array<std::uint8_t, 16>& ChangeBuffer() const { return m_changes; }

    platform::Signal<> changed;

private:
    bool Newer() const;
    bool IsFireZone(int zone) const;
    bool IsChoosable(int zone) const;
    int ZoneCount() const;
    void FillZoneBoxes();
    void EnableZoneBoxes(bool enable);
    bool SendOlder();
    void SendNewer();
    void OnSessionWatch();
    void ClearChanges();

    CPanel& m_panel;
    CProtocol2& m_layer;
    CTarvApp& m_app;
    platform::Loop& m_loop;
    const Texts& m_texts;
    UserMessages& m_messages;
    std::array<ZoneBox, kMaxZones> m_boxes{};
    std::array<std::uint8_t, 16> m_changes{};
    bool m_bypassPending = false;
    bool m_unbypassPending = false;
    bool m_sendEnabled = false;
    bool m_exitEnabled = true;
    bool m_busy = false;
    int m_watchTimer = 0;
};
