#pragma once
// The operator store's questions answered by the program's dialogs, and the
// start-up login step.

#include "shell/operator_prompts.h"
#include "shell/ui/window_services.h"

class CUser;

class QtOperatorPrompts : public COperatorPrompts {
public:
    // user: the store the dialogs serve.
    QtOperatorPrompts(CUser& user, WindowServices services) : m_user(user), m_services(std::move(services)) {}

    bool AskLogin(LoginEntry& entry) override;
    bool AskModifyUser(ModifyUserMode mode, ModifyUserEntry& entry) override;

private:
    CUser& m_user;
    WindowServices m_services;
};

// Gives the application's operator store the dialogs (once).
void InstallOperatorDialogs(const WindowServices& services);

// The start-up login: shows the login dialog until an operator logs in or
// the operator gives up. On a missing or unreadable levels file, or a
// missing store key, it shows why. True when an operator is logged in;
// otherwise the program ends.
bool RunStartupLogin(const WindowServices& services);
