/*
 * Lets the database layer ask for a connection through an abstract prompt, while the owner window
 * and the start values are kept here for each dialog opened.
 */
#pragma once
// The connection dialog as the database layer asks for it.

#include "sites/connection_prompt.h"
#include "sites/ui/connection_dialog.h"

class QWidget;

class CDataLinkPrompt : public CConnectionPrompt {
public:
    explicit CDataLinkPrompt(QWidget* owner, ConnectionDialogDefaults defaults = {})
        : m_owner(owner), m_defaults(std::move(defaults)) {}
    std::optional<std::string> PromptNew() override;
    std::optional<std::string> PromptEdit(const std::string& connection_string) override;

private:
    QWidget* m_owner = nullptr;
    ConnectionDialogDefaults m_defaults;
};
