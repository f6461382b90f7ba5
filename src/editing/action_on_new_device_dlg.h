#pragma once
// The device action dialog ("Action Dialog"): adds a wireless device to a
// slot of a newer panel, or deletes the device of a slot. The grid opens it
// for a device row (its slot, the device's ID and device-number key), runs
// it modally and applies the choice afterwards; while it is open the panel
// session shows each enrollment result in its result line. This is the
// controller; editing/ui/action_on_new_device_dlg_view.h shows it.

#include <functional>
#include <string>
#include <vector>

#include "editing/main_table_host.h"
#include "platform/signal.h"

class CPanel;
class Texts;
class UserMessages;
namespace platform {
class Presenter;
}

class ActionOnNewDeviceDlg final : public DeviceActionDialog {
public:
    static constexpr int kMaxDeviceId = 8191;
    static constexpr int kPaddedLength = 100;
    // Shows the dialog over the controller until it ends; false when it
    // could not be shown.
    using ViewRunner = std::function<bool(ActionOnNewDeviceDlg&)>;
    using Beeper = std::function<void(int frequency_hz, int duration_ms)>;

    ActionOnNewDeviceDlg(CPanel& panel, const Texts& texts, UserMessages& messages, platform::Presenter& presenter,
                         ViewRunner run_view, Beeper beep = {});

    // DeviceActionDialog: InitDialog, then the view until it ends.
    bool RunModal() override;
    void ShowEnrollmentResult(const std::string& text, int code) override;

    // What the view shows.
    const std::string& Caption() const { return m_caption; }
    const std::vector<std::string>& Keys() const { return m_keys; }
    int KeyIndex() const { return m_keyIndex; }               // -1 when the typed key is none of the list's
    const std::string& KeyText() const { return m_keyText; }  // the combo's text
    const std::string& KeyName() const { return m_keyName; }  // the label beside it
    const std::string& IdText() const { return m_idText; }
    const std::string& ResultLine() const { return m_resultLine; }
    bool KeyAndIdEnabled() const { return choice != Choice::DeleteDevice; }
    bool IsOpen() const { return m_open; }

    // The operator's actions.
    void InitDialog();
    void ChooseAdd();
    void ChooseDelete();
    void ChooseShowSettings();
    void SelectKey(int index);
    void TypeKey(const std::string& text);
    void SetIdText(const std::string& text);
    void SendToPanel();
    // Close: true when the dialog may end (its data taken over).
    bool Close();

    // The payload of an add (key, ID, slot - 1, 0); empty when the key or
    // the ID cannot make a whole one.
    std::vector<std::uint8_t> AddPayload() const;

    platform::Signal<> changed;

private:
    // The ID edit into deviceId (0..8191); false, with the range message,
    // when it is outside.
    bool TakeOverId();
    void SetResultLine(std::string line);

    CPanel& m_panel;
    const Texts& m_texts;
    UserMessages& m_messages;
    platform::Presenter& m_presenter;
    ViewRunner m_runView;
    Beeper m_beep;
    std::vector<std::string> m_keys;
    std::string m_caption;
    int m_keyIndex = 0;
    std::string m_keyText;
    std::string m_keyName;
    std::string m_idText;
    std::string m_resultLine;
    bool m_open = false;
};
