#pragma once
// The "Customize Zone/Sensor Names" dialog's controller: one of the five
// free location names of the panel's list gets a new name of at most 15
// characters. Send writes it into the panel (the zone-name area, and the
// SMS-name area for a Latin name), then into the site's name lists and the
// site's record of custom names. The site records the name only when the
// panel took it in its zone-name area: a refusal or a silent panel leaves
// the lists and the record as they were. editing/ui/zone_name_update_dlg_view.h
// shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/signal.h"

class CPanel;
class PanelTextEncoding;
class CTableDef;
class CTarvApp;
class CTarvDoc;
class UserMessages;

class CZoneNameUpdateDLg {
public:
    static constexpr int kCaptionText = 43052;
    static constexpr int kCurrentNameText = 43050;
    static constexpr int kNewNameText = 43051;
    static constexpr int kSendText = 33016;
    static constexpr int kExitText = 33029;
    static constexpr int kNameTooLong = 43049;
    static constexpr int kNotRepresentable = 43367;
    static constexpr int kNotTaken = 48950;
    static constexpr int kSmsNameNotTaken = 48951;
    static constexpr std::size_t kLongestName = 15;
    static constexpr int kFreeNames = 5;
    static constexpr std::uint32_t kZoneNameArea = 6320;
    static constexpr std::uint32_t kSmsNameAreaOfType1 = 30818;
    static constexpr std::uint32_t kSmsNameArea = 59907;
    static constexpr std::uint8_t kZoneNameOpcode = 0x48;
    static constexpr std::uint8_t kSmsNameOpcode = 0x58;

    // The text for the main window's status bar, or nothing.
    using StatusText = std::function<void(const std::string&)>;

    // panel_text: the panel's character set; messages: the notes to the operator.
    CZoneNameUpdateDLg(CPanel& panel, CTarvApp& app, const PanelTextEncoding& panel_text, UserMessages& messages,
                       StatusText status = {});

    // Fills the five free names; none when the site has no names table or
    // its list holds fewer than five names.
    void OnInitDialog();
    const std::vector<std::string>& Entries() const { return m_entries; }
    int Selected() const { return m_selected; }
    // The operator picks another entry: the new name is emptied.
    void OnSelectEntry(int entry);
    bool ControlsEnabled() const { return !m_sending; }

    // Sends the new name; true when the panel took it and the site
    // recorded it.
    bool OnSend();

    // The edit box's text, in and out.
    std::string newName;

    platform::Signal<> changed;

private:
    CTableDef* NamesTableForSend() const;
    bool Write(std::uint8_t opcode, std::uint32_t address, const std::vector<std::uint8_t>& half);
    void RecordName(int option, const std::string& name);

    CPanel& m_panel;
    CTarvApp& m_app;
    const PanelTextEncoding& m_panelText;
    UserMessages& m_messages;
    StatusText m_status;
    std::vector<std::string> m_entries;
    int m_selected = -1;
    bool m_sending = false;
};
