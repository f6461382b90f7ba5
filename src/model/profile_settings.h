#pragma once
// What a controller needs of the settings profile: plain values, and
// credentials kept protected.

#include <optional>
#include <string>
#include <string_view>

class ProfileSettings {
public:
    virtual ~ProfileSettings() = default;
    virtual std::string GetSetting(std::string_view section, std::string_view entry,
                                   std::string_view fallback) const = 0;
    virtual bool WriteSetting(std::string_view section, std::string_view entry, std::string_view value) = 0;
    // The stored text, or nothing when it is missing (or the profile is not open).
    virtual std::optional<std::string> FindSetting(std::string_view section, std::string_view entry) const = 0;
    virtual std::string GetProtectedSetting(std::string_view section, std::string_view entry,
                                            std::string_view fallback) const = 0;
    virtual bool WriteProtectedSetting(std::string_view section, std::string_view entry,
                                       std::string_view value) = 0;
};
