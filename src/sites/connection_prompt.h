#pragma once
// Asks the operator for a database connection (our connection dialog in
// the program, a scripted answer in tests). Nothing means cancelled.

#include <optional>
#include <string>

class CConnectionPrompt {
public:
    virtual ~CConnectionPrompt() = default;
    virtual std::optional<std::string> PromptNew() = 0;
    virtual std::optional<std::string> PromptEdit(const std::string& connection_string) = 0;
};
