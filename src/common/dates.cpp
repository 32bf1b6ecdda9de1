// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/dates.h"

#include <cstdio>

namespace valkalk {

namespace {

std::string twoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string fourDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

} // namespace

std::string dottedDate(int year, int month, int day) { return twoDigits(day) + "." + twoDigits(month) + "." + fourDigits(year); }

std::string sortableDate(int year, int month, int day)
{
    return fourDigits(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::string monthFirstDate(int year, int month, int day)
{
    return twoDigits(month) + "-" + twoDigits(day) + "-" + fourDigits(year);
}

std::string dottedMonth(int year, int month) { return twoDigits(month) + "." + fourDigits(year); }

std::string yearDigits(int year) { return fourDigits(year); }

std::string clockTime(int hour, int minute, int second)
{
    return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

} // namespace valkalk
