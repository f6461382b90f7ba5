/*
 * Turns a connection string into an ordered list of key and value pairs and back into text.
 * parse() feeds each item through set(), so a key that comes twice, in whatever case, keeps its
 * first place and takes the last value. Lookups walk the list from the front and compare keys
 * ignoring case. The password methods go by isPasswordKey() instead of one fixed key, and text()
 * braces values so that parse() reads the same ones back.
 */
#include "platform/odbc/connection_string.h"

#include "platform/text.h"

namespace odbc {

ConnectionString ConnectionString::parse(std::string_view text) {
    ConnectionString out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t equals = text.find('=', pos);
        std::size_t semicolon = text.find(';', pos);
        // The "=" found may belong to a later item: in "A;B=1" the ";" at 1 comes before the "="
        // at 3, so "A" is passed over and "B" is read next.
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            // An item without "=" carries nothing; pass over it.
            if (semicolon == std::string_view::npos) break;
            pos = semicolon + 1;
            continue;
        }
        std::string key = platform::trim(text.substr(pos, equals - pos));
        std::string value;
        pos = equals + 1;
        if (pos < text.size() && text[pos] == '{') {
            // A braced value runs to the first "}" not doubled.
            ++pos;
            // Without a closing "}" the value runs to the end of the text.
            while (pos < text.size()) {
                if (text[pos] == '}') {
                    if (pos + 1 < text.size() && text[pos + 1] == '}') {
                        value += '}';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
            // Whatever stands between the closing brace and the next ";" is dropped.
            std::size_t next = text.find(';', pos);
            pos = next == std::string_view::npos ? text.size() : next + 1;
        } else {
            std::size_t next = text.find(';', pos);
            std::size_t end = next == std::string_view::npos ? text.size() : next;
            // An unbraced value is kept as written, blanks included; only keys are trimmed.
            value = std::string(text.substr(pos, end - pos));
            pos = next == std::string_view::npos ? text.size() : next + 1;
        }
        if (!key.empty()) out.set(key, value);
    }
    return out;
}

std::optional<std::string> ConnectionString::get(std::string_view key) const {
    for (const auto& [name, value] : items_)
        if (platform::equalsIgnoringCase(name, key)) return value;
    return std::nullopt;
}

void ConnectionString::set(std::string_view key, std::string_view value) {
    for (auto& [name, current] : items_) {
        if (platform::equalsIgnoringCase(name, key)) {
            current = std::string(value);
            return;
        }
    }
    items_.emplace_back(std::string(key), std::string(value));
}

bool ConnectionString::remove(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (platform::equalsIgnoringCase(it->first, key)) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

// Every name a driver takes for the password: the one list that tells what
// to protect and what never to show.
constexpr std::string_view kPasswordKeys[] = {"PWD", "Password"};

}  // namespace

bool ConnectionString::isPasswordKey(std::string_view key) {
    for (std::string_view name : kPasswordKeys)
        if (platform::equalsIgnoringCase(name, key)) return true;
    return false;
}

// Gives the first password item, even when its value is empty; nullopt means there is no such
// item.
std::optional<std::string> ConnectionString::password() const {
    for (const auto& [key, value] : items_)
        if (isPasswordKey(key)) return value;
    return std::nullopt;
}

// Looks past empty items: "PWD=;Password=x" counts as having a password.
bool ConnectionString::hasPassword() const {
    for (const auto& [key, value] : items_)
        if (isPasswordKey(key) && !value.empty()) return true;
    return false;
}

void ConnectionString::maskPasswords(std::string_view mask) {
    for (auto& [key, value] : items_)
        if (isPasswordKey(key)) value = std::string(mask);
}

std::string ConnectionString::text() const {
    std::string out;
    for (const auto& [key, value] : items_) {
        // Only what would end or open the value needs braces: some drivers
        // (SQLite) take a braced value literally.
        bool braced = value.find_first_of(";{}") != std::string::npos ||
                      (!value.empty() && (value.front() == ' ' || value.back() == ' '));
        out += key;
        out += '=';
        if (braced) {
            out += '{';
            // Doubling "}" is what lets parse() tell it from the end of the value: "a}b" is
            // written as "{a}}b}". An opening brace inside needs no doubling.
            for (char c : value) {
                out += c;
                if (c == '}') out += '}';
            }
            out += '}';
        } else {
            out += value;
        }
        out += ';';
    }
    return out;
}

}  // namespace odbc
