#pragma once
// Automation dates (days since 1899-12-30, local time) to and from their
// calendar parts.

#include "components/socket/qorv_socket_api.h"

namespace QorvSocket {

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// False when a part is out of its range (month 13, hour 24, day 31 of a
// 30-day month, ...).
QORVSOCKET_API bool DateFromParts(const DateParts& parts, Date& out);
// Rounded to the nearest second.
QORVSOCKET_API DateParts PartsOfDate(Date date);
// The current local date and time.
QORVSOCKET_API Date CurrentDate();

}  // namespace QorvSocket
