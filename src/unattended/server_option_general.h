#pragma once
// The General page of the server settings sheet: the installer working
// hours (the server keeps periodic calls out of them), the folder for the
// site files of new accounts, the periodic call interval of each panel
// generation, and caller identification. Values of section
// "Advance\Server".

#include <functional>
#include <string>
#include <vector>

#include "platform/signal.h"

class ProfileSettings;
class UserMessages;

class CServerOptionGeneral {
public:
    static constexpr int kMinutesPerDay = 24 * 60;
    static constexpr long kMaxIntervalDays = 255;
    static constexpr const char* kDefaultIntervalNew = "14";
    static constexpr const char* kDefaultIntervalOld = "5";
    static constexpr const char* kDefaultModemString = "#CID=1";
    // "The folder ... does not exist or cannot be written."
    static constexpr int kFolderRefusedText = 48930;
    // "The additional initialization commands ... control characters."
    static constexpr int kModemStringRefusedText = 48931;

    // The old generation's interval choice: the shown days and the code
    // the panels store.
    struct IntervalChoice {
        const char* shown;
        int code;
    };
    static const std::vector<IntervalChoice>& OldIntervalChoices();

    struct Needs {
        ProfileSettings& settings;
        UserMessages& messages;
        // Where new site files go when the profile names no folder, ending
        // in '/'.
        std::string defaultFolder;
        // The start-up switch "0101010101" of "Advance": the old
        // generation's interval is offered.
        bool oldGenerationOffered = false;
        // The server mode runs: caller identification cannot change.
        bool serverRunning = false;
        // Whether new files can be made in a folder (null: tried on disk).
        std::function<bool(const std::string& folder)> folderWritable;
        // The operator's clock shows 24 hours (else AM and PM).
        bool is24HourClock = true;
    };

    explicit CServerOptionGeneral(Needs needs);

    // Reads the profile.
    void Open();
    bool IsOpen() const { return m_open; }
    bool IsModified() const { return m_modified; }

    // Minutes after midnight as the pickers show them (0 to 1439).
    int GetStartMinutes() const { return m_startMinutes; }
    int GetEndMinutes() const { return m_endMinutes; }
    void SetStartMinutes(int minutes);
    void SetEndMinutes(int minutes);
    // The pickers' display format: "HH:mm", or "h:mm tt" with AM and PM.
    std::string GetTimeFormat() const { return m_is24HourClock ? "HH:mm" : "h:mm tt"; }

    const std::string& GetFolder() const { return m_folder; }
    void SetFolder(std::string folder);
    // The folder browser's choice (nothing when cancelled): it gets a final
    // separator.
    void OnBrowse(const std::string& chosen);

    const std::string& GetIntervalNew() const { return m_intervalNew; }
    void SetIntervalNew(std::string text);
    bool IsOldIntervalShown() const { return m_oldGenerationOffered; }
    // Index into OldIntervalChoices(), -1 for none.
    int GetOldIntervalIndex() const { return m_oldIntervalIndex; }
    void SetOldIntervalIndex(int index);

    bool GetCallerId() const { return m_callerId; }
    void SetCallerId(bool on);
    const std::string& GetModemString() const { return m_modemString; }
    void SetModemString(std::string text);
    bool IsCallerIdEnabled() const { return !m_serverRunning; }
    bool IsModemStringEnabled() const { return !m_serverRunning && m_callerId; }

    // Checks what the operator typed; a refusal has been told.
    bool Validate();
    // Writes the page's values (after Validate); nothing when never opened.
    void Apply();

    platform::Signal<> changed;

private:
    void MarkModified();
    std::string FolderToStore() const;

    ProfileSettings& m_settings;
    UserMessages& m_messages;
    std::string m_defaultFolder;
    bool m_oldGenerationOffered;
    bool m_serverRunning;
    bool m_is24HourClock;
    std::function<bool(const std::string&)> m_folderWritable;

    int m_startMinutes = 0;
    int m_endMinutes = 0;
    std::string m_folder;
    std::string m_intervalNew;
    int m_oldIntervalIndex = -1;
    bool m_callerId = false;
    std::string m_modemString;
    bool m_open = false;
    bool m_modified = false;
};

// Whether a folder exists and new files can be made in it.
bool IsWritableFolder(const std::string& folder);
