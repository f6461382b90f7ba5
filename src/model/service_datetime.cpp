// Date and time texts of the tables, the status bar and the reports.

#include <langinfo.h>
#include <locale.h>

#include "model/service.h"
#include "platform/text.h"

// Renders date and time fields as text and supplies the present date and time. The present-time
// texts run from Now() through LocalFields to FormatDate or FormatTime, and the caller chooses day
// order and clock style. Is24HourClock finds the user's clock style from the locale. Dates are not
// range-checked and get no leading zeros: 5 March 2024 is 5/3/2024 with the day first, else
// 3-5-2024.
std::string CService::FormatDate(const DateTimeFields& value, bool day_first) {
    return day_first ? platform::format("%d/%d/%d", value.day, value.month, value.year)
                     : platform::format("%d-%d-%d", value.month, value.day, value.year);
}

namespace {

// The 12-hour form of an hour: 0 and 24 are 12 AM, 12 is 12 PM.
void TwelveHour(int hour, int& shown, const char*& suffix) {
    suffix = hour >= 12 && hour < 24 ? "PM" : "AM";
    // Hours 0, 12 and 24 leave no remainder and show as 12; 13 shows as 1.
    shown = hour % 12 == 0 ? 12 : hour % 12;
}

// Hour 24 passes as well as 0 to 23, and the seconds are not looked at.
bool ValidClock(const DateTimeFields& value) {
    return value.hour >= 0 && value.hour <= 24 && value.minute >= 0 && value.minute <= 59;
}

}  // namespace

std::string CService::FormatTime(const DateTimeFields& value, bool is24) {
    if (!ValidClock(value)) return {};
    if (is24) return platform::format("%02d:%02d", value.hour, value.minute);
    int shown = 0;
    const char* suffix = "";
    TwelveHour(value.hour, shown, suffix);
    return platform::format("%02d:%02d %s", shown, value.minute, suffix);
}

std::string CService::FormatTimeWithSeconds(const DateTimeFields& value, bool is24) {
    if (!ValidClock(value)) return {};
    if (is24) return platform::format("%02d:%02d:%02d", value.hour, value.minute, value.second);
    int shown = 0;
    const char* suffix = "";
    TwelveHour(value.hour, shown, suffix);
    return platform::format("%02d:%02d:%02d %s", shown, value.minute, value.second, suffix);
}

DateTimeFields CService::LocalFields(std::time_t moment) {
    std::tm local{};
    DateTimeFields fields;
    // A moment that cannot be converted gives zero in all fields.
    if (!localtime_r(&moment, &local)) return fields;
    // The C library counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
    fields.year = local.tm_year + 1900;
    fields.month = local.tm_mon + 1;
    fields.day = local.tm_mday;
    fields.hour = local.tm_hour;
    fields.minute = local.tm_min;
    fields.second = local.tm_sec;
    return fields;
}

std::string CService::GetTodayText(bool day_first) const { return FormatDate(LocalFields(Now()), day_first); }

std::string CService::GetNowText(bool is24) const { return FormatTime(LocalFields(Now()), is24); }

bool CService::Is24HourClock() const {
    // The user's time format applied to the present time: a 12-hour clock
    // shows AM or PM.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!user) return true;
    const char* pattern = nl_langinfo_l(T_FMT, user);
    std::tm local{};
    std::time_t now = Now();
    // Stays empty when the pattern or the local time is missing; no AM or PM is then found and the
    // answer is a 24-hour clock.
    char shown[256] = {};
    if (pattern && localtime_r(&now, &local)) strftime_l(shown, sizeof shown, pattern, &local, user);
    freelocale(user);
    const std::string upper = platform::asciiUpper(shown);
    return upper.find("AM") == std::string::npos && upper.find("PM") == std::string::npos;
}

// The first differing field decides, from the year down to the minute. Seconds are left out, so
// 10:15:00 and 10:15:59 of one day compare equal.
int CService::CompareDateTime(const DateTimeFields& a, const DateTimeFields& b) {
    const int left[] = {a.year, a.month, a.day, a.hour, a.minute};
    const int right[] = {b.year, b.month, b.day, b.hour, b.minute};
    for (int i = 0; i < 5; ++i) {
        if (left[i] > right[i]) return 1;
        if (left[i] < right[i]) return -1;
    }
    return 0;
}
