/*
 * Cuts a modem command line into a list of commands, going through it once from left to right
 * after the first "AT". The first character of each command picks its form, and each branch moves
 * the shared index past what it has read. One unreadable command makes the whole line fail, so
 * commands read before it are not returned either.
 */
#include "panelsim/hayes_command_line.h"

#include <cctype>

namespace panelsim {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at `at`; -1 when there is none.
int readNumber(std::string_view text, std::size_t& at) {
    if (at >= text.size() || !isDigit(text[at])) return -1;
    long value = 0;
    while (at < text.size() && isDigit(text[at])) {
        // Stops adding digits once the value reaches 100000, so it stays at or below 999999 and
        // cannot overflow; the remaining digits are still skipped.
        if (value < 100000) value = value * 10 + (text[at] - '0');
        ++at;
    }
    return static_cast<int>(value);
}

}  // namespace

std::optional<std::vector<HayesCommand>> parseHayesLine(std::string_view line, bool* has_at) {
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (upper(line[i]) == 'A' && upper(line[i + 1]) == 'T') {
            start = i + 2;
            break;
        }
    }
    // Set before any command is read, so the caller can tell a line without "AT" from a bare "AT",
    // which also gives an empty list.
    if (has_at) *has_at = start != std::string_view::npos;
    std::vector<HayesCommand> commands;
    if (start == std::string_view::npos) return commands;
    std::size_t at = start;
    while (at < line.size()) {
        const char c = upper(line[at]);
        if (c == ' ') {
            ++at;
            continue;
        }
        HayesCommand command;
        // Dialling takes the rest of the line as it stands, spaces and semicolons included, so no
        // command can follow it.
        if (c == 'D') {
            command.name = "D";
            command.argument = std::string(line.substr(at + 1));
            commands.push_back(std::move(command));
            break;
        }
        if (c == '&' || c == '\\' || c == '%') {
            if (at + 1 >= line.size() || !std::isalpha(static_cast<unsigned char>(line[at + 1]))) return std::nullopt;
            command.name = std::string(1, c) + upper(line[at + 1]);
            at += 2;
            command.number = readNumber(line, at);
        } else if (c == '+' || c == '*' || c == '#' || c == '$' || c == '^') {
            command.name = std::string(1, c);
            ++at;
            while (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_'))
                command.name += upper(line[at++]);
            // A prefix with no name after it is an error.
            if (command.name.size() == 1) return std::nullopt;
            if (at < line.size() && line[at] == '?') {
                command.query = true;
                ++at;
            } else if (at < line.size() && line[at] == '=') {
                command.assign = true;
                ++at;
                // The argument runs to the next ';' outside quotes.
                bool quoted = false;
                while (at < line.size() && (quoted || line[at] != ';')) {
                    // The quotes stay in the argument; within them a ';' does not end it.
                    if (line[at] == '"') quoted = !quoted;
                    command.argument += line[at++];
                }
            }
            // The separator is optional here, so after "+CLIP?" the next command may follow
            // directly.
            if (at < line.size() && line[at] == ';') ++at;
        } else if (c == 'S') {
            command.name = "S";
            ++at;
            command.number = readNumber(line, at);
            if (command.number < 0) return std::nullopt;
            if (at < line.size() && line[at] == '?') {
                command.query = true;
                ++at;
            } else if (at < line.size() && line[at] == '=') {
                command.assign = true;
                ++at;
                std::size_t digits = at;
                const int value = readNumber(line, at);
                // Keeps the digits as written: "S7=060" gives the argument "060", while number
                // holds the register, 7.
                command.argument = std::string(line.substr(digits, at - digits));
                if (value < 0) return std::nullopt;
            } else {
                // A register must be read or set; "S7" alone is an error.
                return std::nullopt;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            command.name = std::string(1, c);
            ++at;
            // No digits leaves number at -1, so "E" and "E0" stay distinct for the caller.
            command.number = readNumber(line, at);
        } else {
            return std::nullopt;
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace panelsim
