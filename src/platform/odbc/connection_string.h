#pragma once
// An ODBC connection string: "KEY=value;KEY={value with ; or }}}}". Keys
// compare ignoring case; the order of the items is kept. A value is braced
// only when it holds ";", "{" or "}" or begins or ends with a blank.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace odbc {

class ConnectionString {
public:
    ConnectionString() = default;
    static ConnectionString parse(std::string_view text);

    std::optional<std::string> get(std::string_view key) const;
    // Replaces the value of the key, or adds the item at the end.
    void set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    bool has(std::string_view key) const { return get(key).has_value(); }

    // The password item, under any of the names drivers use for it.
    static bool isPasswordKey(std::string_view key);
    std::optional<std::string> password() const;
    bool hasPassword() const;  // a password item that is not empty
    // Replaces the value of every password item (for showing the string).
    void maskPasswords(std::string_view mask);

    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
    // The text, values braced where they need it.
    std::string text() const;

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

}  // namespace odbc
