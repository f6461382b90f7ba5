#pragma once
// Gregorian calendar arithmetic shared by the date texts and the panel clock.

namespace platform {

bool IsLeapYear(long year);
// 0 for a month outside 1..12.
int DaysInMonth(long year, long month);

}  // namespace platform
