#pragma once
// The "Update Login Data" dialog: new download and installer codes. It
// checks the installer code against the site's other codes, writes both
// into the site's tables and image, opens the link, sends them in one
// memory message (new installer code, new download code, the download code
// they replace) and reports the outcome; when the link does not open or
// the panel does not take them, the tables and the image get the old codes
// back. editing/ui/update_login_data_dlg_view.h shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/signal.h"

class CComDlg;
class CPanel;
class CTarvDoc;
class UserMessages;

class CUpdateLoginDataDlg {
public:
    enum class Outcome { StayOpen, Ok, Cancel };
    static constexpr int kCodeLength = 4;
    static constexpr std::uint8_t kUpdateOpcode = 0x50;
    static constexpr int kSameCodes = 33083;
    static constexpr int kNotUpdated = 33097;
    static constexpr int kUpdated = 33100;

    using Beeper = std::function<void(int frequency_hz, int duration_ms)>;

    // document: the open site, or null.
    CUpdateLoginDataDlg(CPanel& panel, CComDlg& link, UserMessages& messages, CTarvDoc* document, Beeper beep = {});

    // The edit texts, filled from table 0 by InitDialog.
    std::string downloadCode;
    std::string installerCode;

    void InitDialog();
    // Update is enabled exactly when both codes have four characters.
    bool IsUpdateEnabled() const;
    // While the update runs every control is disabled.
    bool ControlsEnabled() const { return !m_running; }
    Outcome OnUpdate();

    // A code text as bytes, two hex digits a byte (first in the high half),
    // appended only when it makes at least two bytes.
    static void AppendHexBytes(std::vector<std::uint8_t>& bytes, const std::string& text);

    platform::Signal<> changed;

private:
    void StoreCodes();
    void RestoreCodes();

    CPanel& m_panel;
    CComDlg& m_link;
    UserMessages& m_messages;
    CTarvDoc* m_document;
    Beeper m_beep;
    std::string m_downloadAtOpening;
    std::string m_installerAtOpening;
    bool m_running = false;
};
