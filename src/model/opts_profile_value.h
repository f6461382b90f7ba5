#pragma once
// One profile value as an options page holds it: what was stored (or that
// nothing was), and the text the page shows now. It is written only when the
// operator changed it to something other than what was stored, so opening
// and closing a page never rewrites, re-formats or fills in a value. The page
// hands in the profile it was made with.

#include <optional>
#include <string>
#include <string_view>

class ProfileSettings;

class OptsProfileValue {
public:
    OptsProfileValue(std::string section, std::string entry);

    // Reads the stored text; the page shows the fallback when none is stored.
    void Read(const ProfileSettings& settings, std::string_view fallback);
    const std::string& Text() const { return m_text; }
    const std::optional<std::string>& Stored() const { return m_stored; }
    // The operator's change.
    void Set(std::string text);
    // Shows the value in another form that means the same (a padded map);
    // that alone is not a change.
    void SetShownText(std::string text) { m_text = std::move(text); }
    bool NeedsWriting() const;
    // Writes the text when it needs writing; true when nothing failed.
    bool Write(ProfileSettings& settings);

    const std::string& Section() const { return m_section; }
    const std::string& Entry() const { return m_entry; }

private:
    std::string m_section;
    std::string m_entry;
    std::optional<std::string> m_stored;
    std::string m_text;
    bool m_setByOperator = false;
};
