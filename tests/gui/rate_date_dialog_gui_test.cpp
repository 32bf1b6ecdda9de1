// SPDX-License-Identifier: GPL-3.0-or-later
// "Kurser fra Norges Bank", the dialog that asks which rates to fetch,
// worked as a user works it: real keys and clicks through its window. A
// date typed in the forms people type, a date that cannot be fetched kept
// to mend with the reason given, the calendar in Bokmål whatever the
// system's language, and every text readable, to the eye under the
// default and a dark palette, and to a screen reader.
#include "qtview/accessibility.h"
#include "qtview/rate_date_dialog.h"
#include "support/palettes.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// A Monday.
constexpr LocalTime newYear {2026, 1, 5, 10, 0, 0};

// Runs act once, from inside the dialog's own event loop, as soon as it is
// up and has the keyboard; a dialog act leaves open (a check failed) is
// closed, so that the test goes on.
void whenUp(QObject& owner, std::function<void(QDialog&)> act)
{
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, &owner, [poll, act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || QGuiApplication::focusWindow() != d->windowHandle()) return;
        poll->stop();
        act(*d);
        if (d->isVisible()) d->reject();
    });
    poll->start(20);
}

QWindow* keyboard() { return QGuiApplication::focusWindow(); }

void type(const QString& text)
{
    for (QChar c : text) QTest::keyClick(keyboard(), c.toLatin1());
}

template <class T>
T* part(QDialog& d, const char* name)
{
    return d.findChild<T*>(name);
}

QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Whether the dialog up now has that button, checked.
bool checked(const char* name)
{
    QWidget* d = QApplication::activeModalWidget();
    auto* b = d ? d->findChild<QAbstractButton*>(name) : nullptr;
    return b && b->isChecked();
}

} // namespace

class RateDateDialogGui : public QObject {
    Q_OBJECT

private slots:
    void aDateTypedAsPeopleTypeIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fetched"); // dd.mm.yyyy, or "" when refused
        QTest::addColumn<QString>("why");
        const QString form = "Skriv datoen som dd.mm.åååå, for eksempel 05.01.2026.";
        QTest::newRow("dd.mm.yyyy") << "16.05.2024"
                                    << "16.05.2024"
                                    << "";
        QTest::newRow("ddmmyyyy") << "16052024"
                                  << "16.05.2024"
                                  << "";
        QTest::newRow("d.m.yy") << "1.1.24"
                                << "01.01.2024"
                                << "";
        QTest::newRow("a year of the last century") << "31.12.99"
                                                    << "31.12.1999"
                                                    << "";
        QTest::newRow("commas, as the keypad types them") << "24,12,2025"
                                                          << "24.12.2025"
                                                          << "";
        QTest::newRow("today") << "05.01.2026"
                               << "05.01.2026"
                               << "";
        QTest::newRow("no such day") << "31.02.2025"
                                     << ""
                                     << "Datoen 31.02.2025 finnes ikke.";
        QTest::newRow("29 February of a common year") << "29022025"
                                                      << ""
                                                      << "Datoen 29.02.2025 finnes ikke.";
        QTest::newRow("tomorrow") << "06.01.2026"
                                  << ""
                                  << "Datoen 06.01.2026 er etter dagens dato.";
        QTest::newRow("the first day there are rates for") << "01.01.1900"
                                                           << "01.01.1900"
                                                           << "";
        QTest::newRow("before it") << "31.12.1899"
                                   << ""
                                   << "Datoen 31.12.1899 er for tidlig. Kurser kan hentes for datoer fra 01.01.1900 til i dag.";
        QTest::newRow("year 1") << "01.01.0001"
                                << ""
                                << "Datoen 01.01.0001 er for tidlig. Kurser kan hentes for datoer fra 01.01.1900 til i dag.";
        QTest::newRow("words") << "i går"
                               << "" << form;
        QTest::newRow("the year left out") << "13.12"
                                           << "" << form;
        QTest::newRow("nothing") << ""
                                 << "" << form;
    }

    void aDateTypedAsPeopleTypeIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fetched);
        QFETCH(QString, why);
        QtRateDateQuestion question;
        RateDate choice {2025, 12, 13, RatePeriod::Month};
        struct {
            QString start, message, said, focus;
            bool open = false, messageWhole = false;
        } seen;
        QObject owner;
        whenUp(owner, [&](QDialog& d) {
            seen.start = part<QLineEdit>(d, "date")->text();
            // The date shown is selected: typing replaces it.
            if (!typed.isEmpty())
                type(typed);
            else
                QTest::keyClick(keyboard(), Qt::Key_Delete);
            QTest::keyClick(keyboard(), Qt::Key_Return);
            if (!d.isVisible()) return;
            seen.open = true;
            auto* message = part<QLabel>(d, "message");
            seen.message = message->isVisible() ? message->text() : QString();
            // Every line of it inside its room.
            seen.messageWhole = message->height() >= message->heightForWidth(message->width());
            seen.focus = focusName();
            QCoreApplication::processEvents(); // said once the key's handling is done
            seen.said = d.findChild<Announcer*>()->said();
            QCOMPARE(part<QLineEdit>(d, "date")->text(), typed); // as typed, to mend
            QTest::keyClick(keyboard(), Qt::Key_Escape);
        });
        const bool fetch = question.ask(choice, newYear);
        QCOMPARE(seen.start, QString("13.12.2025"));
        QCOMPARE(fetch, !fetched.isEmpty());
        if (fetch) {
            QCOMPARE(QDate(choice.year, choice.month, choice.day).toString("dd.MM.yyyy"), fetched);
            QCOMPARE(choice.period, RatePeriod::Month);
            QVERIFY(!seen.open);
        } else {
            QVERIFY(seen.open);
            QCOMPARE(seen.message, why);
            QVERIFY(seen.messageWhole);
            QCOMPARE(seen.said, why); // read out as it shows
            QCOMPARE(seen.focus, QString("date"));
            QCOMPARE(choice, (RateDate {2025, 12, 13, RatePeriod::Month})); // Avbryt changes nothing
        }
    }

    // Tab to the choices, the arrow keys choose, Enter fetches; Alt and
    // the underlined letters reach each part.
    void theChoicesByKeys()
    {
        // clang-format off
        const struct { std::function<void()> keys; RateDate chosen; } cases[] = {
            {[] { QTest::keyClick(keyboard(), Qt::Key_Return); }, {2025, 11, 28, RatePeriod::Day}},
            {[] {
                 QTest::keyClick(keyboard(), Qt::Key_Tab);
                 QTest::keyClick(keyboard(), Qt::Key_Tab);
                 QCOMPARE(focusName(), QString("day")); // the one chosen
                 QTest::keyClick(keyboard(), Qt::Key_Down);
                 QTest::keyClick(keyboard(), Qt::Key_Return);
             },
             {2025, 11, 28, RatePeriod::Month}},
            {[] {
                 QTest::keyClick(keyboard(), Qt::Key_Tab);
                 QTest::keyClick(keyboard(), Qt::Key_Tab);
                 QTest::keyClick(keyboard(), Qt::Key_Down);
                 QTest::keyClick(keyboard(), Qt::Key_Down);
                 QTest::keyClick(keyboard(), Qt::Key_Tab);
                 QCOMPARE(focusName(), QString("fetch"));
                 QTest::keyClick(keyboard(), Qt::Key_Space);
             },
             {2025, 11, 28, RatePeriod::Year}},
            {[] {
                 // A button's letter clicks it as a click looks: after a moment.
                 QTest::keyClick(keyboard(), Qt::Key_R, Qt::AltModifier);
                 QTRY_VERIFY(checked("year"));
                 QTest::keyClick(keyboard(), Qt::Key_D, Qt::AltModifier);
                 QCOMPARE(focusName(), QString("date"));
                 type("02.01.2026");
                 QTest::keyClick(keyboard(), Qt::Key_M, Qt::AltModifier);
                 QTRY_VERIFY(checked("month"));
                 const QPointer<QWidget> dialog = QApplication::activeModalWidget();
                 QTest::keyClick(keyboard(), Qt::Key_H, Qt::AltModifier);
                 QTRY_VERIFY(!dialog || !dialog->isVisible()); // Hent fetched: the dialog is gone
             },
             {2026, 1, 2, RatePeriod::Month}},
        };
        // clang-format on
        for (const auto& c : cases) {
            QtRateDateQuestion question;
            RateDate choice {2025, 11, 28, RatePeriod::Day};
            QObject owner;
            whenUp(owner, [&](QDialog&) { c.keys(); });
            QVERIFY2(question.ask(choice, newYear), qPrintable(QString("case %1").arg(&c - cases)));
            QCOMPARE(choice, c.chosen);
        }
        // Escape gives up, whatever was typed and chosen.
        QtRateDateQuestion question;
        RateDate choice {2025, 11, 28, RatePeriod::Day};
        QObject owner;
        whenUp(owner, [&](QDialog&) {
            type("01.12.2025");
            QTest::keyClick(keyboard(), Qt::Key_M, Qt::AltModifier);
            QTest::keyClick(keyboard(), Qt::Key_Escape);
        });
        QVERIFY(!question.ask(choice, newYear));
        QCOMPARE(choice, (RateDate {2025, 11, 28, RatePeriod::Day}));
    }

    // Month and day names in Bokmål and weeks from Monday, on a system set
    // to English; no day after today; a day picked by keys or by a click.
    void theCalendarInNorwegian()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QtRateDateQuestion question;
        RateDate choice {2025, 12, 13, RatePeriod::Day};
        struct {
            QString month, firstDay, saturday, picked, afterEscape, clicked;
            QDate latest, selected;
            bool closedByEscape = false, tomorrowPicked = true, tomorrowLooksSo = false;
        } seen;
        QObject owner;
        whenUp(owner, [&](QDialog& d) {
            auto* date = part<QLineEdit>(d, "date");
            QTest::keyClick(keyboard(), Qt::Key_Down, Qt::AltModifier);
            auto* calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget());
            if (!calendar) return;
            seen.latest = calendar->maximumDate();
            // Tomorrow looks as it is: not to be picked.
            const QTextCharFormat tomorrow = calendar->dateTextFormat(seen.latest.addDays(1));
            seen.tomorrowLooksSo = tomorrow.fontStrikeOut() &&
                                   calendar->dateTextFormat(seen.latest).foreground() != tomorrow.foreground() &&
                                   !calendar->dateTextFormat(seen.latest).fontStrikeOut();
            seen.selected = calendar->selectedDate();
            seen.month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text();
            auto* days = calendar->findChild<QTableView*>();
            seen.firstDay = days->model()->data(days->model()->index(0, 1)).toString();
            seen.saturday = days->model()->data(days->model()->index(0, 6)).toString();
            // A week back by keys, then Enter.
            QTest::keyClick(keyboard(), Qt::Key_Up);
            QTest::keyClick(keyboard(), Qt::Key_Return);
            seen.picked = date->text();
            QCOMPARE(focusName(), QString("date"));
            // F4 opens it too; Escape closes it and changes nothing.
            QTest::keyClick(keyboard(), Qt::Key_F4);
            seen.closedByEscape = QApplication::activePopupWidget() == calendar;
            QTest::keyClick(keyboard(), Qt::Key_Escape);
            seen.closedByEscape = seen.closedByEscape && !calendar->isVisible() && d.isVisible();
            seen.afterEscape = date->text();
            // By the mouse: the button, then a day; tomorrow cannot be picked.
            QTest::keyClick(keyboard(), Qt::Key_A, Qt::ControlModifier);
            type("05.01.2026");
            QToolButton* button = part<QToolButton>(d, "calendarButton");
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, button->mapTo(&d, button->rect().center()));
            // January 2026 begins on a Thursday: its first days are in the
            // first two weeks shown.
            auto cell = [&](int day) {
                for (int row = 1; row <= 2; ++row)
                    for (int col = 1; col < days->model()->columnCount(); ++col) {
                        const QModelIndex i = days->model()->index(row, col);
                        if (days->model()->data(i).toInt() == day)
                            return days->viewport()->mapTo(calendar, days->visualRect(i).center());
                    }
                return QPoint();
            };
            QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, cell(6));
            seen.tomorrowPicked = !calendar->isVisible() || date->text() != "05.01.2026";
            QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, cell(2));
            seen.clicked = date->text();
            QTest::keyClick(keyboard(), Qt::Key_Escape);
        });
        question.ask(choice, newYear);
        QLocale::setDefault(QLocale::system());
        QCOMPARE(seen.latest, QDate(2026, 1, 5));
        QCOMPARE(seen.selected, QDate(2025, 12, 13)); // the date in the field
        QCOMPARE(seen.month, QString("desember"));
        QCOMPARE(seen.firstDay, QString("man."));
        QCOMPARE(seen.saturday, QString("lør."));
        QCOMPARE(seen.picked, QString("06.12.2025"));
        QVERIFY(seen.closedByEscape);
        QCOMPARE(seen.afterEscape, QString("06.12.2025"));
        QVERIFY(!seen.tomorrowPicked);
        QVERIFY(seen.tomorrowLooksSo);
        QCOMPARE(seen.clicked, QString("02.01.2026"));
    }

    // Every text of the dialog and the calendar's weekend days read on
    // their ground, under the default palette and a dark one.
    void readableUnderEveryPalette()
    {
        const QPalette before = QApplication::palette();
        for (const bool dark : {false, true}) {
            if (dark) QApplication::setPalette(darkPalette());
            QtRateDateQuestion question;
            RateDate choice {2025, 12, 13, RatePeriod::Day};
            QStringList poor;
            QObject owner;
            whenUp(owner, [&](QDialog& d) {
                // A message shown, so that it is looked at too.
                type("31.02.2025");
                QTest::keyClick(keyboard(), Qt::Key_Return);
                const QImage image = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const qreal dpr = d.devicePixelRatioF();
                // Its title, too, has room in a frame's title bar beside the frame's buttons.
                if (d.width() < d.fontMetrics().horizontalAdvance(d.windowTitle()) + 6 * d.fontMetrics().height())
                    poor << QString("the title in %1 pixels").arg(d.width());
                for (QWidget* w : d.findChildren<QWidget*>()) {
                    if (!w->isVisible() ||
                        (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)))
                        continue;
                    if (qobject_cast<QToolButton*>(w)) continue; // an arrow, no text
                    QRect room(w->mapTo(&d, QPoint(0, 0)), w->size());
                    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
                        QStyleOptionButton o;
                        o.initFrom(radio);
                        o.text = radio->text();
                        room =
                            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, radio).translated(room.topLeft());
                    }
                    const QRect px(QPoint(qCeil(room.left() * dpr), qCeil(room.top() * dpr)),
                                   QPoint(qFloor((room.right() + 1) * dpr) - 1, qFloor((room.bottom() + 1) * dpr) - 1));
                    const Reading r = readingOf(image, px & image.rect());
                    if (r.ratio < readableContrast) poor << QString("%1 %2").arg(w->objectName()).arg(r.ratio);
                }
                QTest::keyClick(keyboard(), Qt::Key_Down, Qt::AltModifier);
                if (auto* calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget())) {
                    const QColor ground = calendar->palette().color(QPalette::Base);
                    for (auto day : {Qt::Saturday, Qt::Sunday})
                        if (const qreal c = contrast(calendar->weekdayTextFormat(day).foreground().color(), ground);
                            c < readableContrast)
                            poor << QString("weekend %1").arg(c);
                    for (auto day : {Qt::Monday, Qt::Friday})
                        if (calendar->weekdayTextFormat(day).foreground().style() != Qt::NoBrush)
                            poor << "a weekday in a colour of its own";
                    QTest::keyClick(keyboard(), Qt::Key_Escape);
                } else {
                    poor << "no calendar";
                }
                QTest::keyClick(keyboard(), Qt::Key_Escape);
            });
            QVERIFY(!question.ask(choice, newYear));
            QVERIFY2(poor.isEmpty(), qPrintable((dark ? "dark: " : "default: ") + poor.join(", ")));
        }
        QApplication::setPalette(before);
    }

    void aScreenReaderHearsWhatEachPartIs()
    {
        QtRateDateQuestion question;
        RateDate choice {2025, 12, 13, RatePeriod::Year};
        QStringList heard;
        QObject owner;
        whenUp(owner, [&](QDialog& d) {
            QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&d);
            heard << dialog->text(QAccessible::Name);
            for (const char* name : {"date", "calendarButton", "day", "month", "year", "fetch", "cancel"}) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d.findChild<QWidget*>(name));
                QString line = a->text(QAccessible::Name);
                if (a->role() == QAccessible::EditableText) line += " = " + a->text(QAccessible::Value);
                if (a->role() == QAccessible::RadioButton && a->state().checked) line += " (valgt)";
                heard << line;
            }
            QVERIFY(QAccessible::queryAccessibleInterface(d.findChild<QWidget*>("date"))
                        ->text(QAccessible::Description)
                        .contains("dd.mm.åååå"));
            QTest::keyClick(keyboard(), Qt::Key_Escape);
        });
        question.ask(choice, newYear);
        QCOMPARE(heard, (QStringList {"Kurser fra Norges Bank", "Dato = 13.12.2025", "Kalender", "Kursen for datoen",
                                      "Gjennomsnitt for måneden", "Gjennomsnitt for året (valgt)", "Hent", "Avbryt"}));
    }
};

QTEST_MAIN(RateDateDialogGui)
#include "rate_date_dialog_gui_test.moc"
