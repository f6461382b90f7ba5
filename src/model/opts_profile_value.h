#pragma once
// One profile value as an options page holds it: what was stored (or that
// nothing was), and the text the page shows now. It is written only when the
// operator changed it to something other than what was stored, so opening
// and closing a page never rewrites, re-formats or fills in a value.

#include <optional>
#include <string>
#include <string_view>

class OptsProfileValue {
public:
    OptsProfileValue(std::string section, std::string entry);

    // Reads the stored text; the page shows the fallback when none is stored.
    void Read(std::string_view fallback);
    const std::string& Text() const { return m_text; }
    const std::optional<std::string>& Stored() const { return m_stored; }
    // The operator's change.
    void Set(std::string text);
    // Shows the value in another form that means the same (a padded map);
    // that alone is not a change.
    void SetShownText(std::string text) { m_text = std::move(text); }
    bool NeedsWriting() const;
    // Writes the text when it needs writing; true when nothing failed.
    bool Write();

    const std::string& Section() const { return m_section; }
    const std::string& Entry() const { return m_entry; }

private:
    std::string m_section;
    std::string m_entry;
    std::optional<std::string> m_stored;
    std::string m_text;
    bool m_setByOperator = false;
};

// The stored text of a profile value, or nothing when it is missing (or the
// profile is not open).
std::optional<std::string> ReadStoredSetting(std::string_view section, std::string_view entry);
