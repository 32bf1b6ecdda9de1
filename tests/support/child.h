// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that need a process of their own: limits on memory or file size,
// an ordinary user's permissions, a kill at a chosen moment, or a guard
// against a hang.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace valkalk::test {

// Runs check in a forked child, as an ordinary user when unprivileged is
// set and the tests run as root (root is not stopped by permissions), with
// whatever limits it sets itself. A child still running after seconds is
// ended, so a hang fails. The verdict comes back as text: empty when all
// held.
std::string inChild(const std::function<std::string()>& check, bool unprivileged = false, int seconds = 60);

// Runs each check in a forked child of its own, all at once: each calls
// ready when set up, and goes on once every one has. The verdicts, in the
// order given.
using ReadyCheck = std::function<std::string(const std::function<void()>& ready)>;
std::vector<std::string> inChildrenAtOnce(const std::vector<ReadyCheck>& checks, int seconds = 120);

} // namespace valkalk::test

#define CHECK_IN_CHILD(cond)                                                                                                     \
    if (!(cond)) return std::string(#cond " failed at line ") + std::to_string(__LINE__)

// A check that needs a forked child of its own is POSIX's: on Windows its
// test skips, and says so.
#ifdef _WIN32
#define SKIP_WITHOUT_FORK() GTEST_SKIP() << "needs a forked child, which Windows has not"
#else
#define SKIP_WITHOUT_FORK() static_cast<void>(0)
#endif
