// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario tables through the real window: a Qt application around
// the usual test runner.
#include "qtview/norwegian.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    valkalk::installNorwegianTexts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
