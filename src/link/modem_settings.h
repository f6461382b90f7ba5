#pragma once
// The modem settings of one communication mode, without the window: how to
// dial and how often to try, how long to wait for rings and for the
// connection, carrier and dial-tone handling, idle disconnection, the
// modem's initialisation commands and the pause before the first message.
// Part of them are shared by the modem modes of the channel ("ModemCommon"),
// the rest belong to the mode's own section. The caller sets the mode, opens
// it, lets the operator change it and presses OK, which checks the numbers
// and writes every value; Cancel writes nothing.

#include <array>
#include <memory>
#include <string>

#include "link/modem_settings_init_strings.h"
#include "link/opts_comm_hardware.h"
#include "model/app_services.h"
#include "platform/signal.h"

class CMdmSetDlg {
public:
    static constexpr int kTone = 0;
    static constexpr int kPulse = 1;
    static constexpr long kMinIdleTime_s = 1;
    static constexpr long kMaxIdleTime_s = 60;
    static constexpr long kMinFirstMsgDelay_s = 0;
    static constexpr long kMaxFirstMsgDelay_s = 30;
    static constexpr int kRingsLabelText = 32957;       // "Wait for 2-4 rings during"
    static constexpr int kConnectionLabelText = 43264;  // "Dialing for Connection"

    enum Text {
        kDialAttempts,
        kThreeRingsTime,
        kWaitForConnection,
        kIdleTime,
        kInitCommands,
        kFirstMsgDelay,
        kTextCount
    };
    enum Check { kIgnoreCD, kWaitDialTone, kDisconnectIdle, kUseOnlyAddInit, kCheckCount };
    enum class Row { DialAttempts, ThreeRings, WaitForConnection };

    // Reads and writes the profile through the services; Help opens the
    // guide; the recommended list is looked for in the home folder; channel:
    // whose settings (the instance number).
    CMdmSetDlg(AppServices services, std::unique_ptr<CommHardware> hardware, std::string home_folder, int channel);
    ~CMdmSetDlg();
    CMdmSetDlg(const CMdmSetDlg&) = delete;
    CMdmSetDlg& operator=(const CMdmSetDlg&) = delete;

    // The communication mode whose section is edited (set by the caller).
    int m_nMode = 1;

    // Reads the values of the mode; OK stays disabled until a change.
    void OnInitDialog();

    int GetDialWay() const { return m_dialWay; }
    void SetDialWay(int dial_way);
    const std::string& GetText(Text field) const { return m_texts[field]; }
    void SetText(Text field, std::string text);
    bool GetCheck(Check box) const { return m_checks[box]; }
    void SetCheck(Check box, bool on);

    bool IsOkEnabled() const { return m_changed; }
    // The idle time follows "Disconnect if idle"; the carrier and dial-tone
    // boxes are off while only the additional commands are sent.
    bool IsIdleTimeEnabled() const { return m_checks[kDisconnectIdle]; }
    bool AreModemChecksEnabled() const { return !m_checks[kUseOnlyAddInit]; }
    // The GSM modes wait for the connection in the rings row; the server
    // mode does not dial.
    bool IsRowShown(Row row) const;
    int RingsLabelTextId() const;

    // "Default": the initialisation command of the mode's modem.
    void OnDefault();
    // "Select from recommended list...": the file to offer ("Modems.txt" in
    // the modem modes, else none), and the chosen string.
    static std::string GetRecommendedListFile(int mode);
    // The recommended list's controller, on the list of the home folder.
    CInitStringsDlg RecommendedStrings() const { return CInitStringsDlg(m_services.messages, m_homeFolder); }
    void OnRecommendedString(std::string init_string);

    // Checks the numbers (the prompt says what a field takes) and writes
    // every value; false when a check failed and nothing was written.
    bool OnOK();
    void OnHelp();

    platform::Signal<> changed;

private:
    void MarkChanged();

    AppServices m_services;
    std::unique_ptr<CommHardware> m_hardware;
    std::string m_homeFolder;
    int m_channel;
    std::string m_modeSection;
    std::string m_commonSection;
    int m_dialWay = kTone;
    std::array<std::string, kTextCount> m_texts{};
    std::array<bool, kCheckCount> m_checks{};
    bool m_changed = false;
};
