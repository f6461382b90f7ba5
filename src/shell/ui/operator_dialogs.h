#pragma once
// The operator store's questions answered by the program's dialogs, and the
// start-up login step.

#include "shell/operator_prompts.h"

class QtOperatorPrompts : public COperatorPrompts {
public:
    bool AskLogin(LoginEntry& entry) override;
    bool AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) override;
};

// Gives the application's operator store the dialogs (once).
void InstallOperatorDialogs();

// The start-up login: shows the login dialog until an operator logs in or
// the operator gives up. On a missing or unreadable levels file, or a
// missing store key, it shows why. True when an operator is logged in;
// otherwise the program ends.
bool RunStartupLogin();
