// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario tables through the real window: a Qt application around
// the usual test runner.
#include "qtview/norwegian.h"
#include "support/modal_watchdog.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // What runs here unless the caller picks: every table (an instantiation
    // of Scenario, whatever its name and file), the Scenario tests of their
    // own, and the window's View tests. The rest of the core suite is
    // linked in but runs in core_tests only.
    if (GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, "Scenario.*:*/Scenario.*:View.*");
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS(); // a list needs no window, nor a display
    QApplication app(argc, argv);
    valkalk::test::onUnansweredBox([](const std::string& what) { ADD_FAILURE() << what; });
    valkalk::installNorwegianTexts();
    return RUN_ALL_TESTS();
}
