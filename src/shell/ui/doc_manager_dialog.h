#pragma once
// The file dialog of the document manager's prompt.

#include "shell/doc_manager.h"

class QtFileDialogPrompt : public FileDialogPrompt {
public:
    std::optional<std::string> Ask(const Request& request) override;
};
