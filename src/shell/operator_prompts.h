#pragma once
// How the operator store asks the operator: the login dialog and the
// operator maintenance dialog. The Qt program gives dialogs; tests give
// scripted answers.

#include <string>

#include "platform/secret_text.h"

enum class ModifyUserMode { Add = 1, Delete = 2, ChangePassword = 3 };

struct LoginEntry {
    std::string userName;
    SecretText password;
};

struct ModifyUserEntry {
    std::string userName;
    SecretText password;     // the password; the old one when changing
    SecretText newPassword;  // the confirmation when adding; the new one when changing
    int accessLevel = -1;    // the chosen level number; -1 keeps the level when changing
};

class COperatorPrompts {
public:
    virtual ~COperatorPrompts() = default;
    // False when the operator cancelled.
    virtual bool AskLogin(LoginEntry& entry) = 0;
    virtual bool AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) = 0;
};
