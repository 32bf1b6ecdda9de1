// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/services.h"

#include <cstdio>
#include <ctime>

namespace valkalk {

LocalTime SystemClock::now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string timeText(const LocalTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}

std::string dateText(const LocalTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return buf;
}

} // namespace valkalk
