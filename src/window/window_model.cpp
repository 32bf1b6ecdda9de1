// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_model.h"

#include "window/control_table.h"

namespace valkalk {

WindowControls::WindowControls()
{
    form.name = "Form1";
    form.caption = "Display-kalkulator og vekslo ";
    form.left = 540;
    form.top = 1245;
    form.width = 9000;
    form.height = formHeightForCurrencies();
    form.defaultFont = Font {"MS Sans Serif", 8.25};
    form.iconName = "org.example.Valkalk";
    // The one place the table's controls get their roles.
    for (ControlRow& row : mainControlTable()) {
        Control& c = form.add(std::move(row.control));
        if (row.role) row.role(*this) = &c;
        if (row.click) clicks_.emplace_back(&c, std::move(row.click));
    }
}

WindowModel::WindowModel(std::filesystem::path dir, MessageBoxes& b, Clock& c)
    : folder(Folder::keepingChoices(std::move(dir))), boxes(b), clock(c), notices(form, upperNotice, lowerNotice),
      journal(form, {journalChooser, postingCounter, tape, readAllButton, emptyJournalButton, stampButton}, folder, boxes, clock),
      machine(*this, *this, boxes), converter(form, {currency, freeName, freeNameMirror, saveRatesButton, digitButtons}, folder,
                                              boxes, [this] { return machine.entry(); }),
      rateFetch(form, converter, notices, boxes, clock), tapeMenu(
                                                             tape,
                                                             {displayRows[1], displayRows[2], displayRows[3], displayRows[4],
                                                              displayRows[5], displayRows[6], displayRows[7], resultRow},
                                                             [this] { return journal.name(); }, clock, boxes, notices),
      keys {&machine,      digitButtons,    pointButton,   equalsButton,
            percentButton, sumBackInButton, clsHomeButton, [this] { clearAll(false); }}
{
    form.setBoxes(&boxes);
    // Closed from its frame, the window ends as "Avslutte" does, once the
    // focus has left its control (a typed rate is asked about first).
    form.onClose = [this] { exitProgram(*this); };
    for (auto& [control, click] : clicks_) control->onClick = [this, h = click] { h(*this); };

    // The Del rule hears of every change to the journal's name, the
    // counter or the tape, whoever makes it.
    form.listenToContent([this](Control& changed) {
        if (&changed == postingCounter || &changed == journalChooser || &changed == tape) machine.journalOrTapeChanged();
    });
    converter.bind();
    journal.bind();
    // A journal chosen from the list: the keys go back to the calculator,
    // so that digits and signs typed next are a sum, not part of the name.
    journalChooser->onClick = [this, choose = journalChooser->onClick] {
        choose();
        if (form.focused() == journalChooser)
            form.setFocus(operatorButton(Operator::Plus)->enabled ? *operatorButton(Operator::Plus) : *equalsButton);
    };
    notices.bind();
    for (const HelpBox& box : helpBoxes()) {
        Control* button = nullptr;
        switch (box.topic) {
        case HelpTopic::Calculator: button = calculatorHelpButton; break;
        case HelpTopic::Journal: button = journalHelpButton; break;
        case HelpTopic::Rates: button = rateHelpButton; break;
        case HelpTopic::Converter: button = converterHelpButton; break;
        case HelpTopic::Tips: button = tipsButton; break;
        case HelpTopic::Info: button = infoButton; break;
        case HelpTopic::FindRates: break;
        }
        if (button) button->onClick = [this, &box] { boxes.inform(box.text, box.title); };
    }
    // The box that tells where the rates are found also fetches them.
    findRatesButton->onClick = [this] {
        switch (findRates(notices, boxes)) {
        case BoxAnswer::FetchToday: rateFetch.fetchToday(); break;
        case BoxAnswer::FetchOtherDate: rateFetch.askForDate(); break;
        default: break;
        }
    };
    rateFetch.bind(ratesHeading);
    tapeMenu.bind();

    // Where the rates came from: said on the upper notice line at start-up
    // and after a save, and always in the tooltip of "Dagens kurs er:",
    // since a digit blanks the notice lines.
    converter.onSourceSaid = [this](const std::string& line) {
        notices.enable(true);
        notices.setUpper(line);
    };
    converter.onSourceChanged = [this] { showRateSource(); };
    form.listenToContent([this](Control& changed) {
        if (&changed == freeName) return showRateSource();
        for (const CurrencyInfo& c : currencies)
            if (&changed == rate(c.currency)) return showRateSource();
    });
}

void WindowModel::showRateSource()
{
    const std::string said = rateSourceDetail(converter.fieldsSource());
    form.setToolTip(*ratesHeading, said.empty() ? std::string(fetchRatesHint) : said + ".\n" + fetchRatesHint);
}

void WindowModel::showRow(Row row, const std::string& text)
{
    switch (row) {
    case Row::Entry: set(entry, text); break;
    case Row::Result: set(resultRow, text); break;
    default: set(displayRows[static_cast<size_t>(row)], text); break;
    }
}

void WindowModel::showKeys(const MachineKeys& k)
{
    for (const OperatorInfo& o : operators) enable(operatorButton(o.op), k.operatorButtons[buttonIndex(o.op)]);
    enable(sumBackInButton, k.sumBackIn);
    enable(deleteLastButton, k.deleteLast);
}

void WindowModel::focusOperator(Operator op)
{
    if (form.shown()) form.setFocus(*operatorButton(op));
}

void WindowModel::clearNotices()
{
    notices.clear();
    notices.enable(false);
}

namespace {

Posted posted(const JournalResult& r) { return {r.ok(), r.first, r.count, r.status == File::Status::Busy}; }

} // namespace

Posted WindowModel::post(std::int64_t first, const std::vector<std::string>& texts) { return posted(journal.post(first, texts)); }

bool WindowModel::blank(const std::string& name, std::int64_t record, const std::string& text)
{
    return journal.blank(name, record, text);
}

Posted WindowModel::count() { return posted(journal.count()); }

void WindowModel::clearAll(bool blankNotices)
{
    converter.clearAmounts();
    if (blankNotices) notices.clear();
    machine.clearEntry();
}

std::unique_ptr<WindowModel> makeWindowModel(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock)
{
    return std::make_unique<WindowModel>(folder, boxes, clock);
}

void startUp(WindowModel& w)
{
    // Key preview: the window sees every key before the focused control.
    w.form.onKeyDown = [&w](int code, char typed, bool keypad) { keyDispatch(w.form, w.keys, code, typed, keypad); };
    w.form.onKeyUp = [&w](int code, bool alone) { keyRelease(w.form, w.keys, code, alone); };
    w.machine.reset();
    // From here on a failing step is passed over without a word.
    w.journal.startUp();
    w.journal.startStamp();
    w.converter.loadRates();
    w.machine.start();
}

void exitProgram(WindowModel& w)
{
    // Every posting is on the disk already: nothing is left to wait for.
    w.form.setShown(false);
    if (w.onExit) w.onExit();
}

} // namespace valkalk
