#pragma once
// What a controller needs of the settings profile: plain values, and
// credentials kept protected.

#include <string>
#include <string_view>

class ProfileSettings {
public:
    virtual ~ProfileSettings() = default;
    virtual std::string GetSetting(std::string_view section, std::string_view entry,
                                   std::string_view fallback) const = 0;
    virtual bool WriteSetting(std::string_view section, std::string_view entry, std::string_view value) = 0;
    virtual std::string GetProtectedSetting(std::string_view section, std::string_view entry,
                                            std::string_view fallback) const = 0;
    virtual bool WriteProtectedSetting(std::string_view section, std::string_view entry,
                                       std::string_view value) = 0;
};
