#include "model/opts_profile_value.h"

#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/settings_store.h"

std::optional<std::string> ReadStoredSetting(std::string_view section, std::string_view entry) {
    const platform::SettingsStore* profile = theApp().GetProfile();
    if (!profile) return std::nullopt;
    return profile->read(section, entry);
}

OptsProfileValue::OptsProfileValue(std::string section, std::string entry)
    : m_section(std::move(section)), m_entry(std::move(entry)) {}

void OptsProfileValue::Read(std::string_view fallback) {
    m_stored = ReadStoredSetting(m_section, m_entry);
    m_text = m_stored ? *m_stored : std::string(fallback);
    m_setByOperator = false;
}

void OptsProfileValue::Set(std::string text) {
    m_text = std::move(text);
    m_setByOperator = true;
}

bool OptsProfileValue::NeedsWriting() const { return m_setByOperator && (!m_stored || *m_stored != m_text); }

bool OptsProfileValue::Write() {
    if (!NeedsWriting()) return true;
    if (!theService().WriteSetting(m_section, m_entry, m_text)) return false;
    m_stored = m_text;
    m_setByOperator = false;
    return true;
}
