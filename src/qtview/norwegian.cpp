// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/norwegian.h"

#include <QCoreApplication>
#include <QTranslator>

namespace valkalk {

bool installNorwegianTexts()
{
    // Lives as long as the program; the catalogue lies in the view's
    // resources, read where it lies.
    static QTranslator translator;
    if (translator.isEmpty() && !translator.load(QStringLiteral(":/translations/qtbase_nb.qm"))) return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace valkalk
