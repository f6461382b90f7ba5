#pragma once
// The connection dialog as the database layer asks for it.

#include "sites/connection_prompt.h"

class QWidget;

class CDataLinkPrompt : public CConnectionPrompt {
public:
    explicit CDataLinkPrompt(QWidget* owner) : m_owner(owner) {}
    std::optional<std::string> PromptNew() override;
    std::optional<std::string> PromptEdit(const std::string& connection_string) override;

private:
    QWidget* m_owner = nullptr;
};
