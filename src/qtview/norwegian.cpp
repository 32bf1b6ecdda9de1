// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/norwegian.h"

#include <QCoreApplication>
#include <QTranslator>

extern const unsigned char qtbaseNb[];
extern const int qtbaseNbSize;

namespace valkalk {

bool installNorwegianTexts()
{
    // Lives as long as the program; the catalogue's bytes are static.
    static QTranslator translator;
    if (translator.isEmpty() && !translator.load(qtbaseNb, qtbaseNbSize)) return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace valkalk
