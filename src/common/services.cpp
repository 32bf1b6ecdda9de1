// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/services.h"

#include "common/dates.h"

#include <ctime>

namespace valkalk {

LocalTime SystemClock::now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A stamp is a record of fixed width: each part is cut to its own.
std::string timeText(const LocalTime& t) { return " " + clockTime(t.hour % 100, t.minute % 100, t.second % 100); }

std::string dateText(const LocalTime& t) { return monthFirstDate(t.year % 10000, t.month % 100, t.day % 100); }

} // namespace valkalk
