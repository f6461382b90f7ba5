#pragma once
// What the operator maintenance dialog shows and allows, by mode, apart
// from its widgets: texts, which fields show, the access level list and its
// first selection, when the action button is enabled, and which level the
// selection means. When changing a password the list starts with an entry
// that keeps the operator's level, so a level changes only when chosen.

#include <string>
#include <string_view>
#include <vector>

#include "shell/operator_prompts.h"

class CUser;
class Texts;

class ModifyUserForm {
public:
    static constexpr int kMaxFieldLength = 15;  // the store keeps 15 characters

    ModifyUserForm(ModifyUserMode mode, CUser& user);

    ModifyUserMode Mode() const { return m_mode; }
    std::string Caption() const;
    std::string Description() const;
    std::string PasswordLabel() const;
    std::string SecondPasswordLabel() const;
    std::string ActionText() const;

    bool ShowsSecondPassword() const { return m_mode != ModifyUserMode::Delete; }
    bool ShowsLevelList() const { return m_mode != ModifyUserMode::Delete; }
    const std::vector<std::string>& LevelTexts() const { return m_levelTexts; }
    int InitialSelection() const { return m_initialSelection; }
    bool IsLevelListEnabled() const { return m_levelListEnabled; }

    bool IsActionEnabled(std::string_view name, std::string_view password, std::string_view second) const;
    // The level number a list position stands for; -1 for none (or keep).
    int AccessLevelFor(int selection) const;

private:
    ModifyUserMode m_mode;
    const Texts& m_texts;
    std::vector<std::string> m_levelTexts;
    int m_initialSelection = -1;
    bool m_levelListEnabled = true;
    int m_fixedLevel = -1;  // the level the first operator always gets
};
