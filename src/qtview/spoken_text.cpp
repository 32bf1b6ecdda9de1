// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers and tape lines as a Norwegian voice should read them out.
#include "qtview/accessibility.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace valkalk {

// Turns text in the tape's notation into words for a Norwegian voice. spokenLine tries the forms a
// tape line can take one after another, and the first that fits decides the wording; the numbers
// inside go through spokenNumber. Text that fits no form comes back trimmed but otherwise
// unchanged, so nothing is lost to the listener. Neither function keeps state beyond its compiled
// patterns and word tables.
QString spokenNumber(const QString& text)
{
    QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative) t.remove(0, 1);
    static const QRegularExpression number(QStringLiteral(R"(^(\d*)(\.\d*)?([ED][+-]?\d+)?$)"));
    const QRegularExpressionMatch m = number.match(t);
    // A lone "." or a bare exponent such as "E5" passes the pattern but holds no number, so it is
    // returned as it came, sign included.
    if (t.isEmpty() || !m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) <= 1)) return text.trimmed();
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
    // ".50" has no whole part and becomes "0,50"; "007.50" has lost its zeros above and becomes
    // "7,50".
    if (whole.isEmpty()) whole = QStringLiteral("0");
    QString decimals = m.captured(2);
    if (!decimals.isEmpty()) decimals[0] = u','; // as a Norwegian voice reads it
    return (negative ? QStringLiteral("minus ") : QString()) + whole + decimals + m.captured(3);
}

QString spokenLine(const QString& line)
{
    QString t = line.trimmed();
    if (t.isEmpty()) return t;
    // Must come before the entry pattern: a row of dashes is a rule on the tape, not a minus.
    if (std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'-'; })) return QStringLiteral("strek");
    static const QRegularExpression entry(QStringLiteral(R"(^([+\-x/]?)(-?[0-9]+\.[0-9]+)$)"));
    if (const QRegularExpressionMatch m = entry.match(t); m.hasMatch()) {
        static const QHash<QString, QString> words = {{QStringLiteral("+"), QStringLiteral("pluss ")},
                                                      {QStringLiteral("-"), QStringLiteral("minus ")},
                                                      {QStringLiteral("x"), QStringLiteral("ganger ")},
                                                      {QStringLiteral("/"), QStringLiteral("delt på ")}};
        // A line without an operator finds no word and gets an empty one. "x-2.50" becomes "ganger
        // minus 2,50", as the second sign belongs to the number.
        return words.value(m.captured(1)) + spokenNumber(m.captured(2));
    }
    if (t.startsWith(QLatin1String("= "))) return QStringLiteral("lik ") + spokenNumber(t.mid(2));
    if (t.endsWith(u'%') && t.size() > 1) return spokenNumber(t.chopped(1)) + QStringLiteral(" prosent");
    static const QRegularExpression time(QStringLiteral(R"(^Kl: (\d\d):(\d\d):(\d\d)$)"));
    if (const QRegularExpressionMatch m = time.match(t); m.hasMatch())
        return QStringLiteral("klokken %1.%2.%3").arg(m.captured(1), m.captured(2), m.captured(3));
    static const QRegularExpression date(QStringLiteral(R"(^Dat:(\d\d)-(\d\d)-(\d{4})$)"));
    if (const QRegularExpressionMatch m = date.match(t); m.hasMatch()) {
        static const char* const months[] = {"januar", "februar", "mars",      "april",   "mai",      "juni",
                                             "juli",   "august",  "september", "oktober", "november", "desember"};
        // The month stands first: "Dat:05-01-2026" is read "dato 1. mai 2026". A month outside 1
        // to 12 falls through to the plain text.
        const int month = m.captured(1).toInt();
        if (month >= 1 && month <= 12)
            return QStringLiteral("dato %1. %2 %3")
                .arg(m.captured(2).toInt())
                .arg(QLatin1String(months[month - 1]), m.captured(3));
    }
    return t;
}

} // namespace valkalk
