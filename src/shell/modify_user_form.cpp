/*
 * Works out once, in the constructor, which level texts and first selection a mode calls for; the
 * other methods answer from that stored state. The list position chosen in the dialog comes back
 * through AccessLevelFor, which undoes the shift made by the extra first entry when a password is
 * changed.
 */
#include "shell/modify_user_form.h"

#include "shell/user.h"
#include "shell/user_texts.h"

namespace {

int TextByMode(ModifyUserMode mode, int add, int remove, int change) {
    switch (mode) {
    case ModifyUserMode::Add: return add;
    case ModifyUserMode::Delete: return remove;
    case ModifyUserMode::ChangePassword: return change;
    }
    return add;
}

}  // namespace

// The texts are kept by reference and must outlive the form. Delete leaves early, with an empty
// level list and selection -1.
ModifyUserForm::ModifyUserForm(ModifyUserMode mode, CUser& user) : m_mode(mode), m_texts(user.GetTexts()) {
    if (mode == ModifyUserMode::Delete) return;
    m_levelTexts = user.GetLevelComboTexts();
    if (mode == ModifyUserMode::ChangePassword) {
        m_levelTexts.insert(m_levelTexts.begin(), UserText(m_texts, user_text::kKeepCurrentLevel));
        m_initialSelection = 0;
        return;
    }
    m_initialSelection = m_levelTexts.empty() ? -1 : 0;
    if (!user.HasOperators()) {
        // No operator yet: the first one gets the top level, whatever the list.
        int top = user.GetAccessLevel().GetTopLevelIndex();
        m_fixedLevel = top;
        // With two texts in the list, a top level of 1 is preselected; a top level of 2 has no
        // entry, so nothing is selected, yet AccessLevelFor still gives 2.
        m_initialSelection = top < static_cast<int>(m_levelTexts.size()) ? top : -1;
        m_levelListEnabled = false;
    }
}

std::string ModifyUserForm::Caption() const { return UserText(m_texts, TextByMode(m_mode, 32980, 32987, 32990)); }
std::string ModifyUserForm::Description() const { return UserText(m_texts, TextByMode(m_mode, 32981, 32988, 32991)); }
std::string ModifyUserForm::PasswordLabel() const { return UserText(m_texts, TextByMode(m_mode, 32984, 32984, 32993)); }
std::string ModifyUserForm::SecondPasswordLabel() const {
    return m_mode == ModifyUserMode::Delete ? std::string() : UserText(m_texts, TextByMode(m_mode, 32985, 0, 32994));
}
std::string ModifyUserForm::ActionText() const { return UserText(m_texts, TextByMode(m_mode, 32982, 32989, 32992)); }

// Only Add compares the two entries: there the second repeats the password, while in
// ChangePassword it is the new one.
bool ModifyUserForm::IsActionEnabled(std::string_view name, std::string_view password, std::string_view second) const {
    switch (m_mode) {
    case ModifyUserMode::Add: return !name.empty() && !password.empty() && !second.empty() && password == second;
    case ModifyUserMode::Delete: return !name.empty() && !password.empty();
    case ModifyUserMode::ChangePassword: return !name.empty() && !password.empty() && !second.empty();
    }
    return false;
}

int ModifyUserForm::AccessLevelFor(int selection) const {
    if (m_mode == ModifyUserMode::Delete) return -1;
    if (m_fixedLevel >= 0) return m_fixedLevel;
    if (selection < 0 || selection >= static_cast<int>(m_levelTexts.size())) return -1;
    // When changing a password, position 0 gives -1, which keeps the level, and position 3 gives
    // level 2.
    return m_mode == ModifyUserMode::ChangePassword ? selection - 1 : selection;
}
