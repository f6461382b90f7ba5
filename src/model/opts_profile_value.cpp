/*
 * Keeps the stored text beside the shown one, so Write reaches the profile only after Set, and
 * only if the text differs or none was stored.
 */
#include "model/opts_profile_value.h"

#include "model/profile_settings.h"

OptsProfileValue::OptsProfileValue(std::string section, std::string entry)
    : m_section(std::move(section)), m_entry(std::move(entry)) {}

void OptsProfileValue::Read(const ProfileSettings& settings, std::string_view fallback) {
    m_stored = settings.FindSetting(m_section, m_entry);
    m_text = m_stored ? *m_stored : std::string(fallback);
    m_setByOperator = false;
}

void OptsProfileValue::Set(std::string text) {
    m_text = std::move(text);
    m_setByOperator = true;
}

bool OptsProfileValue::NeedsWriting() const { return m_setByOperator && (!m_stored || *m_stored != m_text); }

bool OptsProfileValue::Write(ProfileSettings& settings) {
    if (!NeedsWriting()) return true;
    if (!settings.WriteSetting(m_section, m_entry, m_text)) return false;
    // The written text is the new baseline; a failed write returns earlier and stays pending.
    m_stored = m_text;
    m_setByOperator = false;
    return true;
}
