/*
 * Converts calendar times to seconds since 2000-01-01 and back, and runs a settable clock on the
 * loop's time. The clock does not tick: setting it stores the given time with the loop's time at
 * that moment, and reading it adds the whole seconds that have passed since. Setting an invalid
 * time freezes it at its current reading until a valid one is set.
 */
#include "panelsim/panel_clock.h"

#include <cstdio>

#include "platform/text.h"

namespace panelsim {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back
// (H. Hinnant's civil-calendar algorithms).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so that a leap day comes last. 2000-01-01 becomes year 1999,
    // day 306, and gives 730425 - 719468 = 10957.
    y -= m <= 2;
    // Division truncates towards zero; the offset makes it round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const std::int64_t kEpochDays = daysFromCivil(2000, 1, 1);

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12 here; isValid tests that first.
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool CivilTime::isValid() const {
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::int64_t CivilTime::toSeconds() const {
    return (daysFromCivil(year, month, day) - kEpochDays) * 86400 + hour * 3600 + minute * 60 + second;
}

CivilTime CivilTime::fromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Before 2000 the remainder is negative: -1 becomes day -1 and 86399 seconds, that is
    // 1999-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilTime t;
    civilFromDays(days + kEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string CivilTime::text() const {
    return platform::format("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

std::optional<CivilTime> CivilTime::parse(std::string_view text) {
    CivilTime t;
    char tail = 0;
    const std::string copy(text);
    // The last %c catches trailing text: it makes the count 7 and the time is refused, while
    // trailing blanks still pass.
    const int n = std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d %c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                              &t.second, &tail);
    if (n != 6 || !t.isValid()) return std::nullopt;
    return t;
}

PanelClock::PanelClock(platform::Loop& loop, CivilTime start) : loop_(loop) { set(start); }

CivilTime PanelClock::now() const {
    if (!running_) return CivilTime::fromSeconds(baseSeconds_);
    return CivilTime::fromSeconds(baseSeconds_ + (loop_.now() - baseLoopMs_) / 1000);
}

void PanelClock::set(const CivilTime& t) {
    if (!t.isValid()) {
        // Read while the clock still counts as running; after the flag is cleared, now would
        // return the old base.
        baseSeconds_ = now().toSeconds();
        running_ = false;
        return;
    }
    baseSeconds_ = t.toSeconds();
    baseLoopMs_ = loop_.now();
    running_ = true;
}

}  // namespace panelsim
