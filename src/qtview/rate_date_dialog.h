// SPDX-License-Identifier: GPL-3.0-or-later
// "Kurser fra Norges Bank": which of the central bank's rates to fetch. A
// date written the Norwegian way (dd.mm.yyyy), with a calendar that names
// months and days in Bokmål whatever the system's language and offers no
// day after today; the date's own rate or the average of its month or its
// year; "Hent" and "Avbryt".
//
// All of it works from the keyboard: the date is typed (or Alt+Down opens
// the calendar, whose arrow keys and Enter pick a day), Tab reaches the
// choices, the arrow keys choose, Enter fetches and Escape gives up. A
// date that cannot be fetched is never changed into one that can: the
// dialog says why and stays open.
#pragma once

#include "common/services.h"

#include <QString>

class QWidget;

namespace valkalk {

class QtRateDateQuestion : public RateDateQuestion {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    bool ask(RateDate& choice, const LocalTime& today) override;

    // The date a typed text stands for: d.m.yyyy or dd.mm.yyyy (a comma,
    // dash or slash may stand for the point, as the keypad types one),
    // ddmmyyyy, and the same with two-digit years, which fall in the last
    // hundred years up to today. Sets why (a sentence) and returns false
    // for a text that is no date, is not in the calendar or lies after today.
    static bool readDate(const QString& text, const LocalTime& today, RateDate& date, QString& why);

private:
    QWidget* parent_ = nullptr;
};

} // namespace valkalk
