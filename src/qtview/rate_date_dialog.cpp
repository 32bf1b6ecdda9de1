// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/rate_date_dialog.h"

#include "common/dates.h"
#include "common/titles.h"
#include "converter/bank_rates.h"
#include "qtview/accessibility.h"
#include "qtview/colours.h"
#include "qtview/qt_services.h"
#include "qtview/qt_text.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace valkalk {

namespace {

// Month and day names in Bokmål, and weeks from Monday, on any system.
QLocale norwegian() { return QLocale(QLocale::NorwegianBokmal, QLocale::Norway); }

QDate dateOf(const LocalTime& t) { return QDate(t.year, t.month, t.day); }

// A date as the field shows it: "13.12.2025".
QString fieldText(const QDate& d) { return qs(dottedDate(d.year(), d.month(), d.day())); }

// Weekends in red, as a calendar on paper has them, in a red that reads
// on the calendar's ground whatever the palette: darker on a light one,
// lighter on a dark one.
QColor weekendOn(const QColor& ground)
{
    for (const QColor& red : {QColor(0xb0, 0, 0), QColor(0xff, 0x8a, 0x8a)})
        if (contrast(red, ground) >= readableContrast) return red;
    return readableOn(ground, Qt::red);
}

// The calendar below the date field: the arrow keys and Page Up/Down move
// through the days, Enter or a click picks one, Escape closes it.
class CalendarPopup : public QCalendarWidget {
public:
    CalendarPopup(QWidget* parent, const QDate& latest) : QCalendarWidget(parent)
    {
        setWindowFlags(Qt::Popup);
        setObjectName("calendar");
        setLocale(norwegian());
        setFirstDayOfWeek(Qt::Monday);
        setMaximumDate(latest);
        setMinimumDate(QDate(firstRateYear, 1, 1));
        setAccessibleName(QStringLiteral("Kalender"));
        QTextCharFormat weekend;
        weekend.setForeground(weekendOn(palette().color(QPalette::Base)));
        setWeekdayTextFormat(Qt::Saturday, weekend);
        setWeekdayTextFormat(Qt::Sunday, weekend);
        // The days after the latest cannot be picked, and look it: greyed
        // and struck through, which Qt's own faint ground does not say.
        QTextCharFormat later;
        later.setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        later.setFontStrikeOut(true);
        for (int d = 1; d <= daysShownAfter; ++d) setDateTextFormat(latest.addDays(d), later);
    }

    // As many days after the latest as its month's page can show.
    static constexpr int daysShownAfter = 42;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QCalendarWidget::keyPressEvent(e);
    }
};

class RateDateDialog : public QDialog {
public:
    RateDateDialog(QWidget* parent, const RateDate& choice, const LocalTime& today) : QDialog(parent), today_(today)
    {
        setObjectName("rateDateDialog");
        setWindowTitle(QString::fromUtf8(title::fetchRates));
        setLocale(norwegian());

        date_ = new QLineEdit(this);
        date_->setObjectName("date");
        QDate start(choice.year, choice.month, choice.day);
        if (!start.isValid() || start > dateOf(today)) start = dateOf(today);
        date_->setMaxLength(16);
        date_->setText(fieldText(start));
        date_->selectAll(); // typing replaces it
        date_->setAccessibleName(QStringLiteral("Dato"));
        date_->setAccessibleDescription(QStringLiteral("dd.mm.åååå, ikke etter i dag. Alt+Pil ned åpner kalenderen."));
        date_->installEventFilter(this);
        auto* label = new QLabel(QStringLiteral("&Dato:"), this);
        label->setBuddy(date_);

        calendarButton_ = new QToolButton(this);
        calendarButton_->setObjectName("calendarButton");
        calendarButton_->setArrowType(Qt::DownArrow);
        calendarButton_->setAccessibleName(QStringLiteral("Kalender"));
        calendarButton_->setToolTip(QStringLiteral("Velg dag i kalenderen (Alt+Pil ned)"));
        connect(calendarButton_, &QToolButton::clicked, this, [this] { openCalendar(); });

        // clang-format off
        const struct { RatePeriod period; const char* caption; const char* name; } choices[] = {
            {RatePeriod::Day, "&Kursen for datoen", "day"},
            {RatePeriod::Month, "Gjennomsnitt for &måneden", "month"},
            {RatePeriod::Year, "Gjennomsnitt for å&ret", "year"},
        };
        // clang-format on
        auto* form = new QVBoxLayout(this);
        auto* dateRow = new QHBoxLayout;
        dateRow->addWidget(label);
        dateRow->addWidget(date_, 1);
        dateRow->addWidget(calendarButton_);
        form->addLayout(dateRow);
        for (const auto& c : choices) {
            auto* b = new QRadioButton(QString::fromUtf8(c.caption), this);
            b->setObjectName(c.name);
            b->setChecked(c.period == choice.period);
            connect(b, &QRadioButton::toggled, this, [this, p = c.period](bool on) {
                if (on) period_ = p;
            });
            form->addWidget(b);
        }
        period_ = choice.period;

        message_ = new QLabel(this);
        message_->setObjectName("message");
        message_->setWordWrap(true);
        message_->hide();
        form->addWidget(message_);
        announcer_ = new Announcer(this);

        auto* buttons = new QDialogButtonBox(this);
        QPushButton* fetch = buttons->addButton(QStringLiteral("&Hent"), QDialogButtonBox::AcceptRole);
        fetch->setObjectName("fetch");
        fetch->setDefault(true);
        QPushButton* cancel = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
        cancel->setObjectName("cancel");
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryFetch(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addWidget(buttons);

        // A window manager draws the title beside the frame's own buttons
        // and cuts what does not fit: the dialog is made wide enough for
        // its title in a bold title font and a few such buttons, in the
        // dialog's font or the desktop's title font, whichever is wider
        // (Qt's own frame on Wayland draws it larger than the dialog's).
        const QFontMetrics m(font());
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        titleFont.setPointSizeF(qMax(titleFont.pointSizeF(), 10.0));
        const int framed = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + QtMessageBoxes::titleRoom;
        setMinimumWidth(
            std::max({minimumSizeHint().width(), m.horizontalAdvance(windowTitle()) * 5 / 4 + 8 * m.height(), framed}));
    }

    RateDate chosen() const { return chosen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Alt+Down and F4 open the calendar, as they open a drop-down list.
        if (watched == date_ && e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier) ||
                (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier)) {
                openCalendar();
                return true;
            }
        }
        return QDialog::eventFilter(watched, e);
    }

private:
    void openCalendar()
    {
        if (!calendar_) {
            calendar_ = new CalendarPopup(this, dateOf(today_));
            auto pick = [this](const QDate& d) {
                date_->setText(fieldText(d));
                calendar_->close();
                date_->setFocus(Qt::PopupFocusReason);
                date_->selectAll();
            };
            connect(calendar_, &QCalendarWidget::activated, this, pick);
            connect(calendar_, &QCalendarWidget::clicked, this, pick);
        }
        RateDate typed;
        QString why;
        const QDate shown = QtRateDateQuestion::readDate(date_->text(), today_, typed, why)
                                ? QDate(typed.year, typed.month, typed.day)
                                : dateOf(today_);
        calendar_->setSelectedDate(shown);
        calendar_->adjustSize();
        calendar_->move(date_->mapToGlobal(QPoint(0, date_->height())));
        calendar_->show();
        calendar_->setFocus(Qt::PopupFocusReason);
    }

    // Only a date that can be fetched closes the dialog; any other keeps
    // it open, with the reason, and the text as typed to mend.
    void tryFetch()
    {
        QString why;
        chosen_.period = period_;
        if (QtRateDateQuestion::readDate(date_->text(), today_, chosen_, why)) {
            accept();
            return;
        }
        message_->setText(why);
        message_->show();
        // A reason of two lines gets the room for them.
        adjustSize();
        announcer_->say(why);
        date_->setFocus(Qt::OtherFocusReason);
        date_->selectAll();
    }

    LocalTime today_;
    QLineEdit* date_ = nullptr;
    QToolButton* calendarButton_ = nullptr;
    CalendarPopup* calendar_ = nullptr;
    QLabel* message_ = nullptr;
    Announcer* announcer_ = nullptr;
    RatePeriod period_ = RatePeriod::Day;
    RateDate chosen_;
};

} // namespace

bool QtRateDateQuestion::readDate(const QString& text, const LocalTime& today, RateDate& date, QString& why)
{
    QString t = text.trimmed();
    for (QChar& c : t)
        if (c == ',' || c == '-' || c == '/') c = '.';
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression packed(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4}|[0-9]{2})$"));
    QRegularExpressionMatch m = dotted.match(t);
    if (!m.hasMatch()) m = packed.match(t);
    if (!m.hasMatch()) {
        why = QStringLiteral("Skriv datoen som dd.mm.åååå, for eksempel %1.").arg(fieldText(dateOf(today)));
        return false;
    }
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        year += today.year / 100 * 100;
        if (year > today.year) year -= 100;
    }
    const RateDate asked {year, m.captured(2).toInt(), m.captured(1).toInt(), RatePeriod::Day};
    if (const BankRates r = checkAsked(asked, today); r.problem != BankProblem::None) {
        why = qs(bankProblemText(r));
        return false;
    }
    date.year = asked.year;
    date.month = asked.month;
    date.day = asked.day;
    return true;
}

bool QtRateDateQuestion::ask(RateDate& choice, const LocalTime& today)
{
    RateDateDialog dialog(parent_, choice, today);
    const bool fetch = dialog.exec() == QDialog::Accepted;
    // Without a window manager nothing is active once the dialog is gone.
    if (parent_) parent_->activateWindow();
    if (fetch) choice = dialog.chosen();
    return fetch;
}

} // namespace valkalk
