#pragma once
// What the Advanced page needs of the parts above the link: the
// application's database connection (its stored connection string and
// opening or closing it) and the server options. The shell gives the page
// its host; tests give their own.

#include <string>

class AdvanceSettingsHost {
public:
    virtual ~AdvanceSettingsHost() = default;
    // "DB Settings" of section "Advance" as its readers read it.
    virtual std::string ReadConnectionString() = 0;
    virtual bool StoreConnectionString(const std::string& connection_string) = 0;
    // Opens the application's database with the string (an open connection
    // with the same string stays); an empty string closes it.
    virtual void UseConnectionString(const std::string& connection_string) = 0;
    // The server options sheet, run modally; it stores its own values.
    virtual void RunServerSettings() = 0;
};
