/*
 * Gives leap years and month lengths by the Gregorian rules.
 */
#include "platform/calendar.h"

namespace platform {

// Century years need division by 400: 1900 is no leap year, 2000 is.
bool IsLeapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long year, long month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within 0 to 11.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace platform
