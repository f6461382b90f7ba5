#pragma once
// The Communications page of the options sheet: the communication mode of
// this instance and what goes with it (the serial port, the modem, the
// call-back number and wait, the gateway login), read from the
// communication settings when the tab is first shown.
//
// It writes only what the operator changed. Choosing a mode counts as
// choosing every value the page shows for it; otherwise each value is
// written when its own control was changed. So a mode the page does not
// list (TCP/IP, the gateway, a newer-panel mode while only older models are
// loaded) and a baud rate, port or modem it does not list survive opening
// the page and pressing OK; a list without a selection never writes. The
// gateway password is a credential: stored protected, shown masked, and a
// plain one found stored is rewritten protected on Apply.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/opts_comm_hardware.h"
#include "model/app_services.h"
#include "model/options_page.h"
#include "platform/secret_text.h"

class CMdmSetDlg;
class FieldConversion;
class CTarvModels;

// What the page uses of the program around it.
struct CommOptionsServices {
    AppServices app;
    // Converts the call-back number by its field kind.
    const FieldConversion& fields;
    // Whether only older panels' models are loaded.
    const CTarvModels& models;
    // Where the modems' recommended list is.
    std::string homeFolder;
    // The machine's ports and modems, for the page and its modem settings.
    std::function<std::unique_ptr<CommHardware>()> hardware;
    // The channel whose settings the page shows (the instance number).
    int channel = 0;
};

class COptsComm : public OptionsPage {
public:
    static constexpr const char* kPageId = "Communications";
    static constexpr int kSelectModemText = 43516;
    static constexpr int kInvalidDataText = 43144;
    static constexpr int kTitleText = 32950;
    static constexpr std::size_t kCallbackDigits = 16;
    static constexpr std::size_t kWaitForCallDigits = 2;

    // A drop-down list: its entries and the one selected (-1: none).
    struct Choice {
        std::vector<std::string> items;
        int selected = -1;
        std::string Text() const;
    };
    enum class Control { ComPort, BaudRate, Parity, StopBits, AutoSearch, Modem, ModemSettings, Callback, Gateway };

    explicit COptsComm(CommOptionsServices services);
    ~COptsComm() override;
    std::string Title() const override;

    // The display name of a mode (translated); false for a mode without one.
    bool GetModeName(int mode, std::string& text) const;
    // The first mode whose display name is the text exactly; -1 when none.
    int GetModeByName(const std::string& text) const;
    // The Modem Settings window's controller for the mode chosen.
    std::unique_ptr<CMdmSetDlg> MakeModemSettings() const;
    static std::vector<std::string> BaudRateTexts();
    static std::vector<std::string> ParityTexts();
    static std::vector<std::string> StopBitsTexts();

    // The modes the page offers (the mode table's, or only those of older
    // panels while only their models are loaded), and the one chosen (-1:
    // none, also for a stored mode the list does not hold).
    const Choice& GetModes() const { return m_modes; }
    int GetMode() const;
    void SelectMode(int mode);
    // The list's entry chosen, as the view knows it.
    void SelectModeEntry(int index);

    const Choice& GetComPorts() const { return m_comPorts; }
    const Choice& GetBaudRates() const { return m_baudRates; }
    const Choice& GetParities() const { return m_parities; }
    const Choice& GetStopBits() const { return m_stopBits; }
    const Choice& GetModems() const { return m_modems; }
    void SelectComPort(int index);
    void SelectBaudRate(int index);
    void SelectModem(int index);

    bool GetAutoSearch() const { return m_autoSearch; }
    void SetAutoSearch(bool on);
    const std::string& GetCallbackPhone() const { return m_callbackPhone; }
    void SetCallbackPhone(std::string text);
    const std::string& GetWaitForCall() const { return m_waitForCall; }
    void SetWaitForCall(std::string text);

    bool GetUpdateGatewayList() const { return m_gwUpdateList; }
    void SetUpdateGatewayList(bool on);
    const std::string& GetGatewayUserName() const { return m_gwUserName; }
    void SetGatewayUserName(std::string text);
    std::string_view GetGatewayPassword() const { return m_gwPassword.view(); }
    void SetGatewayPassword(std::string_view password);
    int GetGatewayTimeout() const { return m_gwTimeout_s; }
    void SetGatewayTimeout(int seconds);
    int GetGatewayOwnerId() const { return m_gwOwnerId; }
    void SetGatewayOwnerId(int owner_id);
    const std::array<int, 4>& GetGatewayAddress() const { return m_gwAddress; }
    void SetGatewayAddress(const std::array<int, 4>& address);

    bool IsEnabled(Control control) const;

    // Refuses a modem mode without a modem (43516) and a call-back number
    // that is not a number (43144), when the page would write them.
    bool Validate() override;

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    enum Value {
        kBaudRate,
        kComPort,
        kAutoSearch,
        kDeviceName,
        kCallback,
        kGwUpdateList,
        kGwUserName,
        kGwPassword,
        kGwTimeout,
        kGwOwnerId,
        kGwAddress,
        kValueCount
    };
    void OnModeChanged();
    void OnModemChanged();
    void FillComPorts();
    void Touch(Value value);
    // Whether Apply writes a value: the mode was chosen, or the value changed.
    bool Writes(Value value) const { return m_modeChosen || m_touched[value]; }
    std::string ModeSectionOf(int mode) const;
    int EntryOfMode(int mode) const;  // -1: not listed
    std::string ConvertedCallbackPhone() const;
    std::string Read(const std::string& section, const char* entry, std::string_view fallback) const;
    void WriteChanged(const std::string& section, const char* entry, const std::string& text);

    CommOptionsServices m_services;
    std::unique_ptr<CommHardware> m_hardware;
    int m_channel = 0;
    int m_portCount = 0;
    bool m_initialised = false;
    bool m_modeChosen = false;
    std::array<bool, kValueCount> m_touched{};

    Choice m_modes;
    std::vector<int> m_modeIds;  // the mode of each entry of m_modes
    Choice m_comPorts;
    Choice m_baudRates;
    Choice m_parities;
    Choice m_stopBits;
    Choice m_modems;
    bool m_autoSearch = false;
    std::string m_callbackPhone;
    std::string m_waitForCall;

    bool m_gwUpdateList = false;
    std::string m_gwUserName;
    SecretText m_gwPassword;
    bool m_gwPasswordStoredPlain = false;
    int m_gwTimeout_s = 120;
    int m_gwOwnerId = 0;
    std::array<int, 4> m_gwAddress{};
};
