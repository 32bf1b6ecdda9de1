// SPDX-License-Identifier: GPL-3.0-or-later
// Setting and removing a variable of the test's own environment, the same
// on every system the core's tests run on.
#pragma once

#include <cstdlib>

namespace valkalk::test {

inline void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unsetEnvironment(const char* name)
{
#ifdef _WIN32
    ::_putenv_s(name, ""); // an empty value removes it there
#else
    ::unsetenv(name);
#endif
}

} // namespace valkalk::test
