#pragma once
// The Advanced page of the options sheet: the settings of the unattended
// side (the database connection, the pause between two jobs of the
// automatic download mode and its working hours, the server options) and
// the remote keypad's status request. All but the keypad group are hidden
// unless the switch "0000101000" of section "Advance" is exactly "1"; the
// "Create Default" box shows only while "DefaultFlag" is set, and writes at
// once when clicked.
//
// Like every page it writes only what the operator changed; a value it
// cannot show (working hours outside the day, a pause outside 10 to 60 s)
// survives untouched, and is checked only when the operator edits it.

#include <memory>
#include <optional>
#include <string>

#include "link/advance_settings_host.h"
#include "model/app_services.h"
#include "model/options_page.h"
#include "model/opts_profile_value.h"

class WorkingHoursSettings;

class CAdvanceSettings : public OptionsPage {
public:
    static constexpr const char* kPageId = "Advanced";
    static constexpr int kTitleText = 43171;
    static constexpr long kMinWaitBetweenJobs_s = 10;
    static constexpr long kMaxWaitBetweenJobs_s = 60;
    static constexpr int kMinutesPerDay = 24 * 60;
    static constexpr const char* kSection = "Advance";

    // hours: the working hours as stored and the time pickers' format.
    CAdvanceSettings(AppServices services, WorkingHoursSettings& hours, std::unique_ptr<AdvanceSettingsHost> host);
    ~CAdvanceSettings() override;
    std::string Title() const override;

    // The groups beyond the keypad's (the switch "0000101000" is "1").
    bool ShowsUnattendedGroups() const { return m_unattendedGroups; }
    // The "Programmer Settings" group with "Create Default".
    bool ShowsCreateDefault() const { return m_createDefaultShown; }

    bool GetRequestStatus() const;
    void SetRequestStatus(bool on);

    // The connection string as the page shows it (passwords masked).
    std::string GetShownDbSettings() const;
    // "Select New DB": the operator's choice, nothing when cancelled or
    // failed; either way the page is marked modified.
    void OnSelectNewDb(const std::optional<std::string>& chosen);
    void OnDisableDb();

    const std::string& GetWaitBetweenJobs() const { return m_waitBetweenJobs.Text(); }
    void SetWaitBetweenJobs(std::string text);

    // Minutes after midnight, 0 to 1439 as the time pickers show them.
    int GetStartMinutes() const { return m_startMinutes; }
    int GetEndMinutes() const { return m_endMinutes; }
    void SetWorkingHours(int start_minutes, int end_minutes);
    // The pickers' display format: "h:mm tt" with AM and PM, else "HH:mm".
    std::string GetTimeFormat() const;

    bool GetCreateDefault() const { return m_createDefault; }
    // Writes "DefaultFlag" of section "Create Default" at once.
    void OnCreateDefault(bool checked);

    void OnServerSettings();

    // Refuses a pause outside 10 to 60 s that the operator typed.
    bool Validate() override;

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    AppServices m_services;
    WorkingHoursSettings& m_hours;
    std::unique_ptr<AdvanceSettingsHost> m_host;
    bool m_unattendedGroups = false;
    bool m_createDefaultShown = false;
    bool m_createDefault = false;
    OptsProfileValue m_requestStatus{kSection, "P2 Req Status After Change"};
    OptsProfileValue m_waitBetweenJobs{kSection, "WaitBetween2Jobs"};
    std::string m_dbSettings;
    bool m_dbChosen = false;
    int m_startMinutes = 0;
    int m_endMinutes = 0;
    bool m_hoursChanged = false;
};
