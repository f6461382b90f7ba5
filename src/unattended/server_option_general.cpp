/*
 * Keeps a working copy of the General page's values between the profile and the screen. Open reads
 * the profile into the members, the setters change only those members and announce it through
 * changed, and Apply writes them back. Validate has to pass before Apply, because Apply shows no
 * message and leaves out an interval that does not parse. Both use FolderToStore, so the folder
 * that was tested is the folder that is written.
 */
#include "unattended/server_option_general.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "link/opts_comm_number_field.h"
#include "model/profile_settings.h"
#include "model/user_messages.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "unattended/server_profile.h"

namespace {

namespace sp = server_profile;

// A stored time the pickers cannot show is shown as the nearest time of the
// day; applying stores what is shown.
int ShownMinutes(long minutes) {
    // Clamping comes before the cast so that a large stored number cannot overflow int: -5 gives 0
    // and 1500 gives 1439.
    return static_cast<int>(std::clamp(minutes, 0L, static_cast<long>(CServerOptionGeneral::kMinutesPerDay - 1)));
}

std::string WithFinalSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

const std::vector<CServerOptionGeneral::IntervalChoice>& CServerOptionGeneral::OldIntervalChoices() {
    // The page holds the position in this list, the profile holds the code, and the two do not run
    // in step: "14" is at index 3 with code 5, "30" at index 4 with code 3.
    static const std::vector<IntervalChoice> choices{{"0", 0}, {"5", 4}, {"7", 2}, {"14", 5}, {"30", 3}};
    return choices;
}

CServerOptionGeneral::CServerOptionGeneral(Needs needs)
    : m_settings(needs.settings),
      m_messages(needs.messages),
      m_defaultFolder(WithFinalSeparator(std::move(needs.defaultFolder))),
      m_oldGenerationOffered(needs.oldGenerationOffered),
      m_serverRunning(needs.serverRunning),
      m_is24HourClock(needs.is24HourClock),
      m_folderWritable(needs.folderWritable ? std::move(needs.folderWritable) : IsWritableFolder) {}

void CServerOptionGeneral::Open() {
    m_startMinutes = ShownMinutes(platform::parseLeadingInt(m_settings.GetSetting(sp::kSection, sp::kStartOfWorkingTime, "0")));
    m_endMinutes = ShownMinutes(platform::parseLeadingInt(m_settings.GetSetting(sp::kSection, sp::kEndOfWorkingTime, "0")));
    m_folder = m_settings.GetSetting(sp::kSection, sp::kSaveToFolder, m_defaultFolder);
    m_intervalNew = m_settings.GetSetting(sp::kSection, sp::kIntervalNew, kDefaultIntervalNew);
    m_oldIntervalIndex = -1;
    if (m_oldGenerationOffered) {
        // The profile's code is translated to a list index: the default "5" matches the entry
        // shown as "14", index 3. A code without an entry leaves -1.
        const long code = platform::parseLeadingInt(m_settings.GetSetting(sp::kSection, sp::kIntervalOld, kDefaultIntervalOld));
        const auto& choices = OldIntervalChoices();
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].code == code) m_oldIntervalIndex = static_cast<int>(i);
    }
    m_callerId = platform::parseLeadingInt(m_settings.GetSetting(sp::kSection, sp::kCallerId, "0")) != 0;
    m_modemString = m_settings.GetSetting(sp::kSection, sp::kCallerIdModemString, kDefaultModemString);
    m_open = true;
    m_modified = false;
    changed.notify();
}

void CServerOptionGeneral::MarkModified() {
    // The flag is set before the signal, so a listener that asks IsModified already gets true.
    m_modified = true;
    changed.notify();
}

void CServerOptionGeneral::SetStartMinutes(int minutes) {
    m_startMinutes = ShownMinutes(minutes);
    MarkModified();
}

void CServerOptionGeneral::SetEndMinutes(int minutes) {
    m_endMinutes = ShownMinutes(minutes);
    MarkModified();
}

void CServerOptionGeneral::SetFolder(std::string folder) {
    // Unchanged text ends here, so a view that writes its text back on changed does not start an
    // endless round of notifications.
    if (folder == m_folder) return;
    m_folder = std::move(folder);
    MarkModified();
}

void CServerOptionGeneral::OnBrowse(const std::string& chosen) {
    const std::string folder = platform::trimRight(chosen);
    if (folder.empty()) return;
    m_folder = WithFinalSeparator(folder);
    MarkModified();
}

void CServerOptionGeneral::SetIntervalNew(std::string text) {
    if (text == m_intervalNew) return;
    m_intervalNew = std::move(text);
    MarkModified();
}

void CServerOptionGeneral::SetOldIntervalIndex(int index) {
    const int count = static_cast<int>(OldIntervalChoices().size());
    m_oldIntervalIndex = index >= 0 && index < count ? index : -1;
    MarkModified();
}

void CServerOptionGeneral::SetCallerId(bool on) {
    if (m_serverRunning) return;
    m_callerId = on;
    MarkModified();
}

void CServerOptionGeneral::SetModemString(std::string text) {
    if (m_serverRunning || text == m_modemString) return;
    m_modemString = std::move(text);
    MarkModified();
}

// The trimmed folder text, the default folder when empty, with a final
// separator: the server puts the account's file name right after it.
std::string CServerOptionGeneral::FolderToStore() const {
    const std::string folder = platform::trim(m_folder);
    return folder.empty() ? m_defaultFolder : WithFinalSeparator(folder);
}

bool CServerOptionGeneral::Validate() {
    if (!m_open) return true;
    // The checks stop at the first refusal, so the operator gets one message at a time. The limits
    // are those Apply parses with, 0 and 255 included.
    if (!ParseNumberField(m_intervalNew, 0, kMaxIntervalDays)) {
        m_messages.ShowMessage(platform::format("Please enter an integer between 0 and %ld.", kMaxIntervalDays),
                               platform::mb::Ok | platform::mb::IconWarning);
        return false;
    }
    const std::string folder = FolderToStore();
    if (!m_folderWritable(folder)) {
        m_messages.ShowMessageById(kFolderRefusedText, {folder});
        return false;
    }
    // The commands go to the modem as one line: a line break or another
    // control character would end it early or send a command of its own.
    if (HasControlCharacter(platform::trim(m_modemString))) {
        // The test runs on the trimmed text, which is what Apply stores, so whitespace cut from
        // the ends is no reason to refuse.
        m_messages.ShowMessageById(kModemStringRefusedText);
        return false;
    }
    return true;
}

void CServerOptionGeneral::Apply() {
    if (!m_open) return;
    m_settings.WriteSetting(sp::kSection, sp::kStartOfWorkingTime, std::to_string(m_startMinutes));
    m_settings.WriteSetting(sp::kSection, sp::kEndOfWorkingTime, std::to_string(m_endMinutes));
    m_settings.WriteSetting(sp::kSection, sp::kSaveToFolder, FolderToStore());
    // The parsed number is written, not the typed text. Text that does not parse leaves the stored
    // interval as it was.
    if (const auto days = ParseNumberField(m_intervalNew, 0, kMaxIntervalDays))
        m_settings.WriteSetting(sp::kSection, sp::kIntervalNew, std::to_string(*days));
    // Turns the index back into the panels' code: index 4 gives 3. No choice gives -1, a code that
    // is not in the list.
    const int old_code =
        m_oldIntervalIndex >= 0 ? OldIntervalChoices()[static_cast<std::size_t>(m_oldIntervalIndex)].code : -1;
    m_settings.WriteSetting(sp::kSection, sp::kIntervalOld, std::to_string(old_code));
    m_settings.WriteSetting(sp::kSection, sp::kCallerId, m_callerId ? "1" : "0");
    m_settings.WriteSetting(sp::kSection, sp::kCallerIdModemString, platform::trim(m_modemString));
    m_modified = false;
    changed.notify();
}

bool IsWritableFolder(const std::string& folder) {
    std::error_code error;
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception. A missing folder is refused, not created.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return false;
    // Permission bits do not tell what the user may do (owner, groups,
    // read-only mounts): a file made and removed does.
    std::random_device random;
    // The random part makes it unlikely that the probe meets an existing file, which trunc would
    // empty.
    const std::filesystem::path probe =
        std::filesystem::path(folder) / platform::format(".tarv-write-test-%08x", static_cast<unsigned>(random()));
    {
        // The inner block closes the file before the removal, as some systems refuse to delete an
        // open one.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return false;
    }
    std::filesystem::remove(probe, error);
    return true;
}
