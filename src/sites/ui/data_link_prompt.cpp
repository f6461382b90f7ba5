/*
 * Runs a fresh modal connection dialog for each request, filled from the given string when
 * editing, and returns the new connection string, or nullopt for anything but OK.
 */
#include "sites/ui/data_link_prompt.h"

#include "sites/ui/connection_dialog.h"

std::optional<std::string> CDataLinkPrompt::PromptNew() {
    CConnectionDialog dialog(m_owner, m_defaults);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ConnectionString();
}

std::optional<std::string> CDataLinkPrompt::PromptEdit(const std::string& connection_string) {
    CConnectionDialog dialog(m_owner, m_defaults);
    dialog.SetChoice(CConnectionChoice::FromConnectionString(connection_string));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ConnectionString();
}
