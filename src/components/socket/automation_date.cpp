/*
 * Converts between calendar parts and a day count with a fraction for the time of day. Both
 * directions go through a count of days from 1970, shifted by a constant to the 1899 origin.
 * CurrentDate builds on DateFromParts and adds the part of the second that the calendar parts
 * cannot hold.
 */
#include "components/socket/automation_date.h"

#include <cmath>
#include <ctime>

namespace QorvSocket {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// civil-from-days pair).
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, 1 January gives 1532 / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The reverse of daysFromCivil. Day 0 gives March-based year 1969, day 306 and month index 10,
// which the last lines turn into 1970-01-01.
void civilFromDays(long z, int& year, int& month, int& day) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

constexpr long kDaysFrom1899To1970 = 25569;

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool DateFromParts(const DateParts& p, Date& out) {
    // The month is tested first because daysInMonth uses it as an array index. On any failure out
    // keeps its old value.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > daysInMonth(p.year, p.month)) return false;
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59) return false;
    const long days =
        daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) + kDaysFrom1899To1970;
    const double fraction = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Before 1899-12-30 the fraction counts away from zero, as automation dates do.
    out = days >= 0 ? days + fraction : days - fraction;
    return true;
}

DateParts PartsOfDate(Date date) {
    DateParts parts;
    double whole = std::trunc(date);
    double fraction = std::fabs(date - whole);
    long seconds = std::lround(fraction * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00:00
    // instead of hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date >= 0 ? 1 : -1;
    }
    civilFromDays(static_cast<long>(whole) - kDaysFrom1899To1970, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    return parts;
}

Date CurrentDate() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_sec may be 60 in a leap second, which DateFromParts would refuse, so it is held at 59.
    DateParts parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
    Date date = 0;
    DateFromParts(parts, date);
    return date + now.tv_nsec / 1e9 / 86400.0;
}

}  // namespace QorvSocket
