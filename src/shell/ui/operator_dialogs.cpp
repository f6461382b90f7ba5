/*
 * Answers the operator store's questions with modal dialogs and runs the login at start-up.
 * RunStartupLogin installs the prompts first, then calls Login on the store, whose result decides
 * whether a message is shown.
 */
#include "shell/ui/operator_dialogs.h"

#include <memory>

#include "model/tarv_app.h"
#include "shell/ui/modify_user_dlg.h"
#include "shell/ui/user_pass_dlg.h"
#include "shell/user.h"
#include "shell/user_texts.h"

bool QtOperatorPrompts::AskLogin(LoginEntry& entry) {
    CUserPassDlg dialog(m_services.services.texts, m_services.services.settings);
    // On cancel the caller's entry is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    entry.userName = dialog.GetUserName();
    entry.password = dialog.TakePassword();
    return true;
}

bool QtOperatorPrompts::AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) {
    CModifyUserDlg dialog(mode, m_user, m_services.services.texts, m_services.showHelp);
    if (dialog.exec() != QDialog::Accepted) return false;
    entry.userName = dialog.GetUserName();
    // The passwords are moved out of the dialog, so each can be taken once.
    entry.password = dialog.TakePassword();
    entry.newPassword = dialog.TakeNewPassword();
    entry.accessLevel = dialog.GetAccessLevel();
    return true;
}

void InstallOperatorDialogs(const WindowServices& services) {
    CUser& user = *services.app.m_user;
    // Prompts already set are kept, which makes a repeated call harmless.
    if (!user.HasPrompts()) user.SetPrompts(std::make_unique<QtOperatorPrompts>(user, services));
}

bool RunStartupLogin(const WindowServices& services) {
    InstallOperatorDialogs(services);
    CUser& user = *services.app.m_user;
    int result = user.Login();
    UserMessages& messages = services.services.messages;
    // Unusable levels and a missing store key are explained to the operator; other results end
    // silently.
    if (result == CUser::kLevelsUnusable) {
        messages.ShowMessageById(user.GetAccessLevel().IsLevelFileDamaged() ? user_text::kLevelFileUnreadable
                                                                            : user_text::kLevelFileMissing);
    } else if (result == CUser::kStoreKeyMissing) {
        messages.ShowMessageById(user_text::kStoreKeyMissing);
    }
    // Only a result of 1 counts as logged in.
    return result == 1;
}
