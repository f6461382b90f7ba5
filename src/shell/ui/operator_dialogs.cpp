#include "shell/ui/operator_dialogs.h"

#include <memory>

#include "model/service.h"
#include "model/tarv_app.h"
#include "shell/ui/modify_user_dlg.h"
#include "shell/ui/user_pass_dlg.h"
#include "shell/user.h"
#include "shell/user_texts.h"

bool QtOperatorPrompts::AskLogin(LoginEntry& entry) {
    CUserPassDlg dialog;
    if (dialog.exec() != QDialog::Accepted) return false;
    entry.userName = dialog.GetUserName();
    entry.password = dialog.TakePassword();
    return true;
}

bool QtOperatorPrompts::AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) {
    CModifyUserDlg dialog(mode);
    if (dialog.exec() != QDialog::Accepted) return false;
    entry.userName = dialog.GetUserName();
    entry.password = dialog.TakePassword();
    entry.newPassword = dialog.TakeNewPassword();
    entry.accessLevel = dialog.GetAccessLevel();
    return true;
}

void InstallOperatorDialogs() {
    CUser& user = *theApp().m_user;
    if (!user.HasPrompts()) user.SetPrompts(std::make_unique<QtOperatorPrompts>());
}

bool RunStartupLogin() {
    InstallOperatorDialogs();
    CUser& user = *theApp().m_user;
    int result = user.Login();
    if (result == CUser::kLevelsUnusable) {
        theService().ShowMessageById(user.GetAccessLevel().IsLevelFileDamaged() ? user_text::kLevelFileUnreadable
                                                                                : user_text::kLevelFileMissing);
    } else if (result == CUser::kStoreKeyMissing) {
        theService().ShowMessageById(user_text::kStoreKeyMissing);
    }
    return result == 1;
}
