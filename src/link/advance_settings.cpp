/*
 * Reads the page's values when it is first shown, keeps the operator's edits in members and stores
 * the changed ones in OnApply. The setters share one pattern: take the new value, mark the page
 * modified and leave storing for later. The database choice and the working hours carry flags of
 * their own, m_dbChosen and m_hoursChanged, which OnApply clears once it has written them. Create
 * Default stands outside this path, because OnCreateDefault stores it at the click.
 */
#include "link/advance_settings.h"

#include <algorithm>
#include <ctime>

#include "link/opts_comm_number_field.h"
#include "model/service.h"
#include "platform/odbc/connection_string.h"
#include "platform/text.h"

namespace {

constexpr const char* kUnattendedSwitch = "0000101000";
constexpr const char* kCreateDefaultSection = "Create Default";
constexpr const char* kCreateDefaultEntry = "DefaultFlag";

// Stored minutes the pickers cannot show are shown as the nearest time of
// the day; unless the operator changes the hours they stay as stored.
int ShownMinutes(int minutes) { return std::clamp(minutes, 0, CAdvanceSettings::kMinutesPerDay - 1); }

// A time of 1 January 2000, local time, as the working hours are written.
std::time_t TimeOfDay(int minutes) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0. As an example, 1439 minutes become hour 23 and
    // minute 59 of that day.
    local.tm_year = 2000 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_hour = minutes / 60;
    local.tm_min = minutes % 60;
    local.tm_isdst = -1;  // the system decides
    return std::mktime(&local);
}

}  // namespace

CAdvanceSettings::CAdvanceSettings(AppServices services, WorkingHoursSettings& hours,
                                   std::unique_ptr<AdvanceSettingsHost> host)
    : OptionsPage(kPageId), m_services(services), m_hours(hours), m_host(std::move(host)) {}

CAdvanceSettings::~CAdvanceSettings() = default;

std::string CAdvanceSettings::Title() const { return m_services.texts.GetText(kTitleText, "Advanced"); }

void CAdvanceSettings::OnFirstShow() {
    const ProfileSettings& settings = m_services.settings;
    // Without a host the string is empty, and OnApply then leaves the database alone as well.
    m_dbSettings = m_host ? m_host->ReadConnectionString() : std::string();
    m_dbChosen = false;
    m_requestStatus.Read(m_services.settings, "0");
    m_waitBetweenJobs.Read(m_services.settings, "15");
    m_waitBetweenJobs.SetShownText(std::to_string(platform::parseLeadingInt(m_waitBetweenJobs.Text())));
    WorkingHours hours;
    m_hours.ReadWorkingHours(kSection, hours);
    m_startMinutes = ShownMinutes(hours.start);
    m_endMinutes = ShownMinutes(hours.end);
    m_hoursChanged = false;
    m_unattendedGroups = settings.GetSetting(kSection, kUnattendedSwitch, "0") == "1";
    m_createDefaultShown =
        platform::parseLeadingInt(settings.GetSetting(kCreateDefaultSection, kCreateDefaultEntry, "0")) != 0;
    m_createDefault = false;  // not loaded: a shown box starts cleared
}

bool CAdvanceSettings::GetRequestStatus() const { return platform::parseLeadingInt(m_requestStatus.Text()) != 0; }

void CAdvanceSettings::SetRequestStatus(bool on) {
    m_requestStatus.Set(on ? "1" : "0");
    SetModified();
}

std::string CAdvanceSettings::GetShownDbSettings() const {
    // The mask goes into the parsed copy, while m_dbSettings keeps the real password for OnApply.
    // Text without a password is returned exactly as stored, not as the parser would write it.
    odbc::ConnectionString parsed = odbc::ConnectionString::parse(m_dbSettings);
    if (!parsed.hasPassword()) return m_dbSettings;
    parsed.maskPasswords("****");
    return parsed.text();
}

void CAdvanceSettings::OnSelectNewDb(const std::optional<std::string>& chosen) {
    // A cancelled choice leaves m_dbChosen as it was, so the modified mark alone does not make
    // OnApply touch the connection.
    if (chosen) {
        m_dbSettings = *chosen;
        m_dbChosen = true;
    }
    SetModified();
    changed.notify();
}

void CAdvanceSettings::OnDisableDb() {
    // The empty string counts as a choice: with m_dbChosen set, OnApply stores it and hands it on,
    // which closes the database.
    m_dbSettings.clear();
    m_dbChosen = true;
    SetModified();
    changed.notify();
}

void CAdvanceSettings::SetWaitBetweenJobs(std::string text) {
    // Equal text returns here, so putting the same text back does not mark the page modified.
    if (text == m_waitBetweenJobs.Text()) return;
    m_waitBetweenJobs.Set(std::move(text));
    SetModified();
}

void CAdvanceSettings::SetWorkingHours(int start_minutes, int end_minutes) {
    m_startMinutes = ShownMinutes(start_minutes);
    m_endMinutes = ShownMinutes(end_minutes);
    m_hoursChanged = true;
    SetModified();
}

std::string CAdvanceSettings::GetTimeFormat() const { return m_hours.GetTimePickerFormat(); }

void CAdvanceSettings::OnCreateDefault(bool checked) {
    m_createDefault = checked;
    m_services.settings.WriteSetting(kCreateDefaultSection, kCreateDefaultEntry, checked ? "1" : "0");
    changed.notify();
}

void CAdvanceSettings::OnServerSettings() {
    if (m_host) m_host->RunServerSettings();
}

bool CAdvanceSettings::Validate() {
    if (!m_waitBetweenJobs.NeedsWriting()) return true;
    if (ParseNumberField(m_waitBetweenJobs.Text(), kMinWaitBetweenJobs_s, kMaxWaitBetweenJobs_s)) return true;
    ShowNumberFieldPrompt(m_services.messages, kMinWaitBetweenJobs_s, kMaxWaitBetweenJobs_s);
    return false;
}

void CAdvanceSettings::OnApply() {
    m_requestStatus.Write(m_services.settings);
    if (m_dbChosen && m_host) {
        // Storing is skipped when the stored string is already the chosen one, but the string is
        // still put to use, so choosing the same database again can open it after it was closed.
        if (m_dbSettings != m_host->ReadConnectionString()) m_host->StoreConnectionString(m_dbSettings);
        m_host->UseConnectionString(m_dbSettings);
        m_dbChosen = false;
    }
    if (m_waitBetweenJobs.NeedsWriting()) {
        // Stored as the number it is, as the automatic download mode reads it.
        if (auto seconds = ParseNumberField(m_waitBetweenJobs.Text(), kMinWaitBetweenJobs_s, kMaxWaitBetweenJobs_s)) {
            m_waitBetweenJobs.Set(std::to_string(*seconds));
            m_waitBetweenJobs.Write(m_services.settings);
        }
    }
    // Start and end are written as a pair. With 1500 stored as the end, shown as 1439, changing
    // just the start also stores 23:59 as the end.
    if (m_hoursChanged) {
        m_hours.WriteWorkingHours(TimeOfDay(m_startMinutes), TimeOfDay(m_endMinutes), kSection);
        m_hoursChanged = false;
    }
}
