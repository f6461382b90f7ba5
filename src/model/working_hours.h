#pragma once
// The working hours of the unattended modes as the profile keeps them, and
// what the page that sets them needs.

#include <ctime>
#include <string>
#include <string_view>

struct WorkingHours {
    int start = 0;     // minutes after midnight
    int end = 0;       // minutes after midnight
    int spanKind = 2;  // 2 start equals end, 1 end later than start, 0 wraps past midnight
};

class WorkingHoursSettings {
public:
    virtual ~WorkingHoursSettings() = default;
    virtual void ReadWorkingHours(std::string_view section, WorkingHours& hours) const = 0;
    // Stores the local times of day of the two moments.
    virtual void WriteWorkingHours(std::time_t start, std::time_t end, std::string_view section) = 0;
    // How the time pickers show a time of day ("HH:mm" or "h:mm tt").
    virtual std::string GetTimePickerFormat() const = 0;
};
