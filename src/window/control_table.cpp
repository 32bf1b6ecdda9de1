// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/control_table.h"

#include "converter/currencies.h"
#include "window/window_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace valkalk {

namespace {

// Yields a reference to the pointer member itself, so that a caller can set it as well as read it.
// Only the member is captured, no window: the same row serves whichever WindowControls is passed
// in.
Role role(Control* WindowControls::*member)
{
    return [member](WindowControls& w) -> Control*& { return w.*member; };
}

template <std::size_t N>
Role role(std::array<Control*, N> WindowControls::*array, std::size_t i)
{
    // The index is not checked here; the table below asks for digits 0 to 9, display rows 1 to 7
    // and the operators' buttonIndex.
    return [array, i](WindowControls& w) -> Control*& { return (w.*array)[i]; };
}

Role role(Currency c, Control* CurrencyControls::*part)
{
    return [c, part](WindowControls& w) -> Control*& { return w.currency[indexOf(c)].*part; };
}

// For controls that have no pointer in WindowControls, such as headings and the currencies'
// labels.
const Role none {};

// The base of the other row helpers. The row is returned by value, so a helper or the table can
// still change it; whatever is not set here keeps the defaults of Control.
ControlRow make(Role role, std::string name, ControlKind kind, std::string text, int l, int t, int w, int h)
{
    ControlRow r;
    r.role = std::move(role);
    r.control.name = std::move(name);
    r.control.kind = kind;
    r.control.text = std::move(text);
    r.control.left = l;
    r.control.top = t;
    r.control.width = w;
    r.control.height = h;
    // The kinds that hold text or a list get a border unasked. A field that should have none, like
    // the notice lines, must switch it off after this.
    if (kind == ControlKind::TextField || kind == ControlKind::ComboBox || kind == ControlKind::ListBox) r.control.border = true;
    return r;
}

// Without a click the handler stays empty: the table then gives the button its place and its role,
// but no action.
ControlRow button(Role role, std::string name, std::string caption, int l, int t, int w, int h, Handler click = {})
{
    ControlRow r = make(std::move(role), std::move(name), ControlKind::Button, std::move(caption), l, t, w, h);
    r.click = std::move(click);
    return r;
}

ControlRow label(Role role, std::string name, std::string caption, int l, int t, int w, int h)
{
    return make(std::move(role), std::move(name), ControlKind::Label, std::move(caption), l, t, w, h);
}

ControlRow field(Role role, std::string name, std::string text, int l, int t, int w, int h)
{
    return make(std::move(role), std::move(name), ControlKind::TextField, std::move(text), l, t, w, h);
}

// This helper, spoken and colour change the row in place and hand it back, so that calls can be
// nested around add() in the table.
ControlRow& font(ControlRow& r, const char* family, double points, bool bold = false, bool italic = false)
{
    r.control.font = Font {family, points, bold, italic};
    return r;
}

ControlRow& spoken(ControlRow& r, std::string name)
{
    r.control.accessibleName = std::move(name);
    return r;
}

// Sets both colours each time: std::nullopt, or a fore left out, wipes what an earlier call had
// set.
ControlRow& colour(ControlRow& r, std::optional<Rgb> back, std::optional<Rgb> fore = std::nullopt)
{
    r.control.back = back;
    r.control.fore = fore;
    return r;
}

// The display rows and the result row share one look.
ControlRow displayRow(Role role, std::string name, int l, int t, int w, int h)
{
    // Shows "0" from the start. The accessible name is left to the caller, as the seven rows and
    // the result are read out differently.
    ControlRow r = label(std::move(role), std::move(name), "0", l, t, w, h);
    r.control.windowColours = true;
    r.control.border = true;
    r.control.align = Align::Right;
    r.control.singleLine = true; // a wrapped "+ 123456789" would show only its "+"
    r.control.tabStop = true;    // its menu and Ctrl+C from the keyboard
    font(r, "Arial", 12, true);
    return r;
}

// A yellow field for a rate, or the grey one for the free currency's name.
ControlRow& rateLook(ControlRow& r, const std::string& spoken)
{
    colour(r, colours::yellow);
    r.control.accessibleName = "Kurs " + spoken;
    r.control.numericField = true;
    return r;
}

// Used twice, beside the free currency's rate and beside its amount. Size and look are fixed here;
// the caller adds the spoken name that tells the two apart.
ControlRow freeNameField(Role role, std::string name, int l, int t)
{
    ControlRow r = field(std::move(role), std::move(name), "", l, t, 495, 285);
    colour(r, colours::grey);
    return r;
}

// Each currency's controls, one row a currency in the table's order. The
// rate side: its yellow field and the label beside it (the free currency
// has its name field there instead; the US dollar's fixed rate stands
// apart, top right). The conversion side: the amount field, its transfer
// button, the country's and the currency's labels (the free currency has
// its name field instead).
constexpr int amountHeight = 285; // every amount field's
// Filled by position, both in placed and in currencyLayouts(), so the order of the fields matters:
// two neighbouring ints swapped would still compile and only move a control. What is the same for
// every currency, such as the amount field's left edge at 960, stands in mainControlTable()
// instead.
struct CurrencyLayout {
    Currency currency;
    std::string rateField;
    int rateLeft, rateTop, rateWidth;
    std::string rateLabel; // none for the free currency
    int rateLabelLeft, rateLabelTop, rateLabelWidth;
    std::string amountField;
    int amountTop;
    std::string transfer;
    int transferTop, transferHeight;
    std::string nameLabel; // none for the free currency
    int nameTop, nameWidth;
    std::string codeLabel;
    int codeLeft, codeTop, codeWidth;
};
// The first rows' places, which are not evenly spaced.
// clang-format off
const CurrencyLayout placed[] = {
    {Currency::Nkr, "Text13", 960, 240, 1335, "Label21", 2340, 240, 435, "Text5", 2700, "Command13", 2730, 225, "Label8",
     2760, 495, "Label9", 2280, 2700, 435},
    {Currency::Dkk, "Text7", 960, 600, 1335, "Label12", 2340, 600, 375, "Text1", 3030, "Command3", 3090, 225, "Label1",
     3120, 495, "Label5", 2280, 3060, 435},
    {Currency::Sek, "Text8", 960, 960, 1335, "Label13", 2340, 960, 495, "Text3", 3420, "Command8", 3420, 225, "Label3",
     3420, 615, "Label6", 2280, 3420, 375},
    {Currency::Eur, "Text9", 960, 1320, 1335, "Label14", 2340, 1320, 435, "Text4", 3780, "Command9", 3810, 225, "Label4",
     3780, 375, "Label7", 2280, 3780, 375},
    {Currency::Chf, "Text11", 960, 1680, 1335, "Label17", 2340, 1680, 375, "Text6", 4140, "Command14", 4170, 225, "Label15",
     4140, 495, "Label18", 2280, 4170, 435},
    {Currency::Usd, "Text12", 3150, 30, 885, "Label20", 4110, 60, 375, "Text10", 4500, "Command15", 4500, 225, "Label16",
     4500, 495, "Label19", 2310, 4500, 375},
    {Currency::Free, "Text15", 960, 2040, 1335, "", 0, 0, 0, "Text14", 4860, "Command21", 4860, 255, "", 0, 0, "", 0, 0, 0},
};
// clang-format on

// Every currency's layout in the table's order: the placed rows where they
// stand; each row after them gets an amount line below the last one, a
// pitch (the last two lines') apart, and below those a rate line each.
// Their controls are named after the currency's code.
std::vector<CurrencyLayout> currencyLayouts()
{
    constexpr std::size_t count = std::size(placed);
    static_assert(count <= currencies.size());
    std::vector<CurrencyLayout> out(std::begin(placed), std::end(placed));
    // The rows added below are taken from currencies by position, from count on. If placed were in
    // another order, or skipped one, a currency could come twice or not at all, so a mismatch
    // throws.
    for (std::size_t i = 0; i < count; ++i)
        if (placed[i].currency != currencies[i].currency) throw std::logic_error("a placed currency out of the table's order");
    // Refers to placed, not to out, so it stays valid while push_back makes out grow.
    const CurrencyLayout& last = placed[count - 1];
    // The amount lines of the last two placed rows: 4860 - 4500 = 360.
    const int pitch = last.amountTop - placed[count - 2].amountTop;
    const int added = static_cast<int>(currencies.size() - count);
    for (int k = 1; k <= added; ++k) {
        const CurrencyInfo& c = currencies[count + static_cast<std::size_t>(k) - 1];
        const std::string code = c.label;
        // The rate lines start only after all the added amount lines, so the two groups never
        // share a line. With two added currencies the amounts stand at 5220 and 5580, their rates
        // at 5940 and 6300. With none added the loop does not run.
        const int line = last.amountTop + k * pitch, rateLine = last.amountTop + (added + k) * pitch;
        out.push_back({c.currency,
                       "Rate" + code,
                       960,
                       rateLine,
                       1335,
                       "RateCode" + code,
                       2340,
                       rateLine,
                       435,
                       "Amount" + code,
                       line,
                       "Transfer" + code,
                       line,
                       225,
                       "Country" + code,
                       line,
                       615,
                       "Code" + code,
                       2280,
                       line,
                       435});
    }
    return out;
}

} // namespace

// The height the currencies' fields need, down to the lowest of them. The placed rows alone give
// 4860 + 285 + 60 = 5205; two added currencies bring the lowest rate line to 6300 and the result
// to 6645. Other controls are not measured: the tape, for one, ends at 960 + 5640 = 6600.
int formHeightForCurrencies()
{
    // Free space under the lowest field.
    constexpr int belowLowest = 60;
    int lowest = 0;
    // Rate fields are as tall as amount fields, 285, so the one height serves both.
    for (const CurrencyLayout& cl : currencyLayouts())
        lowest = std::max({lowest, cl.amountTop + amountHeight, cl.rateTop + amountHeight});
    return lowest + belowLowest;
}

// Builds the rows as plain data, with no window needed yet: a role finds its pointer and a click
// its machine only when they are called with a window's own objects. The rows' order counts, since
// the Tab key follows it, so a row moved here moves for keyboard users too.
std::vector<ControlRow> mainControlTable()
{
    std::vector<ControlRow> rows;
    // The reference points into the vector and holds only until the next add(), which may move the
    // rows. That is why each row is finished in its own statement or block before another is
    // added.
    auto add = [&rows](ControlRow r) -> ControlRow& {
        rows.push_back(std::move(r));
        return rows.back();
    };

    // Calculator keypad.
    const int numLeft[3] = {6450, 6870, 7290};
    const int numTop[3] = {2745, 2325, 1905}; // rows of 1-3, 4-6, 7-9
    // Digits run left to right and upwards: 5 gives column (5 - 1) % 3 = 1 and row (5 - 1) / 3 =
    // 1, so it stands at 6870, 2325. The handler captures d by value, as it runs long after the
    // loop has ended.
    for (int d = 1; d <= 9; ++d)
        add(button(role(&WindowControls::digitButtons, static_cast<size_t>(d)), "Number(" + std::to_string(d) + ")",
                   std::to_string(d), numLeft[(d - 1) % 3], numTop[(d - 1) / 3], 435, 435,
                   [d](WindowModel& w) { w.machine.digitPress(d); }));
    // Apart from the loop because 0 is wider and taller: 855 covers the first two columns.
    add(button(role(&WindowControls::digitButtons, 0), "Number(0)", "0", 6450, 3165, 855, 630,
               [](WindowModel& w) { w.machine.digitPress(0); }));
    // Signs read out by a screen reader as words.
    spoken(font(add(button(role(&WindowControls::pointButton), "Desim", ".", 7290, 3180, 435, 615,
                           [](WindowModel& w) { w.machine.pointPress(); })),
                "MS Sans Serif", 13.5),
           "desimaltegn");
    spoken(add(button(role(&WindowControls::equalsButton), "liksom", "= (Ctrl)", 7710, 3180, 750, 615,
                      [](WindowModel& w) { w.machine.equalsPress(); })),
           "er lik (Ctrl)");
    spoken(add(button(role(&WindowControls::percentButton), "Percent", " %   (<--)", 8445, 3180, 435, 615,
                      [](WindowModel& w) { w.machine.percentPress(); })),
           "prosent (Backspace)");
    spoken(add(button(role(&WindowControls::cancelButton), "Cancel", "C", 8025, 1905, 855, 435,
                      [](WindowModel& w) { w.machine.clearEntry(); })),
           "Tøm kalkulatoren og strimmelen (C)");
    // Indexed by buttonIndex: 0 and 1 are the upper pair, 2 and 3 the lower one. An operator with
    // an index past 3 would need a place here first.
    const int opLeft[4] = {8025, 8445, 8025, 8445}, opTop[4] = {2325, 2325, 2745, 2745};
    for (const OperatorInfo& o : operators) {
        const size_t i = buttonIndex(o.op);
        // The same index picks the role's slot, the name and the place, so the three cannot drift
        // apart. The lambda takes a copy of the operator.
        ControlRow& r = add(button(role(&WindowControls::operatorButtons, i), "Operator(" + std::to_string(i) + ")", o.caption,
                                   opLeft[i], opTop[i], 435, 435, [op = o.op](WindowModel& w) { w.machine.operatorPress(op); }));
        if (o.op == Operator::Minus) font(r, "MS Sans Serif", 12);
        spoken(r, o.spoken);
    }

    // Display.
    {
        ControlRow& r = add(label(none, "Label23", "Display", 3270, 660, 1560, 270));
        r.control.align = Align::Center;
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "Times New Roman", 11.25, true, true);
    }
    {
        ControlRow& r = add(make(role(&WindowControls::tape), "List1", ControlKind::ListBox, "", 3120, 960, 1800, 5640));
        font(r, "Arial", 11.25);
        r.control.accessibleName = "Strimmel";
        r.control.live = true; // each new line is read out
    }
    // The rows are counted from 1, as in their names T1 to T7, hence rowTop[i - 1]; slot 0 of
    // displayRows is not filled here. They stand 315 apart but are 330 high, so that neighbours
    // overlap by 15 at their borders.
    const int rowTop[7] = {1515, 1830, 2145, 2460, 2775, 3090, 3405};
    for (size_t i = 1; i <= 7; ++i)
        add(displayRow(role(&WindowControls::displayRows, i), "T" + std::to_string(i), 4965, rowTop[i - 1], 1380, 330))
            .control.accessibleName = "Display rad " + std::to_string(i);
    {
        Control& result = add(displayRow(role(&WindowControls::resultRow), "T10", 4920, 4080, 2535, 330)).control;
        result.accessibleName = "Resultat";
        result.live = true; // "= 100" is read out after "="
    }
    {
        // Starts hidden, but has a role, so it can be reached and shown later.
        ControlRow& r =
            add(label(role(&WindowControls::overflowNote), "Label2", "Videre vises i display!", 5040, 3780, 1770, 225));
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "MS Sans Serif", 8.25, false, true);
        r.control.visible = false;
    }
    {
        // Also hidden from the start, though it is styled much like a display row.
        ControlRow& r = add(label(role(&WindowControls::entry), "Lese", "0", 7080, 3840, 1320, 225));
        r.control.visible = false;
        r.control.windowColours = true;
        r.control.border = true;
        r.control.align = Align::Right;
    }

    // Calculator commands.
    add(button(role(&WindowControls::deleteLastButton), "Command2", "Slette  siste (Del)", 4965, 885, 1410, 330,
               [](WindowModel& w) { w.machine.deleteLast(); }));
    add(button(role(&WindowControls::sumBackInButton), "Command7", "Sum inn igjen (Ins)", 4965, 1200, 1410, 330,
               [](WindowModel& w) { w.machine.sumBackIn(); }));
    spoken(add(button(role(&WindowControls::clsHomeButton), "Command22", "Cls (Home)", 5100, 4560, 1215, 495,
                      [](WindowModel& w) { w.clearAll(true); })),
           "Tøm alt og merknadslinjene (Home)");
    add(button(role(&WindowControls::exitButton), "Command5", "Avslutte", 7770, 4560, 1080, 495, exitProgram));

    // Journal.
    {
        Control& c =
            add(make(role(&WindowControls::journalChooser), "Combo1", ControlKind::ComboBox, "Combo1", 7800, 960, 1065, 315))
                .control;
        c.accessibleName = "Journalfil";
        c.singleLine = true; // a name as long as "syvende.dad" is drawn a little smaller
    }
    {
        Control& c = add(field(role(&WindowControls::postingCounter), "Text2", "1", 7320, 960, 360, 285)).control;
        c.accessibleName = "Antall posteringer";
        c.singleLine = true; // a counter of four or five digits is drawn smaller, never cut
    }
    // No click is given here, nor to the stamp, help, info, tips, rates and transfer buttons:
    // their handlers stay empty in this table, and their roles are the way to reach them.
    add(button(role(&WindowControls::readAllButton), "Command10", "lese alle", 7320, 1380, 900, 375));
    add(button(role(&WindowControls::emptyJournalButton), "Command11", "Slette", 6450, 1380, 885, 375));
    spoken(add(button(role(&WindowControls::stampButton), "Command12", "Dt/kl.", 8190, 540, 645, 330)),
           "Dato og klokkeslett (Dt/kl.)");

    // Help and notices. Four buttons say "Hjelp": a listener hears which.
    spoken(add(button(role(&WindowControls::calculatorHelpButton), "Command6", "Hjelp", 7200, 540, 540, 330)),
           "Hjelp – kalkulatoren");
    add(button(role(&WindowControls::infoButton), "Command4", "Info", 7740, 540, 435, 330));
    add(button(role(&WindowControls::tipsButton), "Command20", "Tips og veiledning", 4950, 510, 1440, 315));
    spoken(add(button(role(&WindowControls::journalHelpButton), "Command18", "Hjelp", 8220, 1380, 615, 375)),
           "Hjelp – journalfilene");
    spoken(add(button(role(&WindowControls::rateHelpButton), "Command19", "Hjelp", 180, 1380, 615, 255)), "Hjelp – kursene");
    spoken(add(button(role(&WindowControls::converterHelpButton), "Command17", "Hjelp", 1500, 2400, 615, 255)),
           "Hjelp – omregningen");
    add(button(role(&WindowControls::findRatesButton), "Command23", "Finne kurser", 120, 1875, 735, 555)).control.toolTip =
        "Hvor du finner dagens kurser, og henting av dem fra Norges Bank";
    // The upper line begins at -30, above the window's edge, and is 240 high, so it ends at 210,
    // just where the lower one begins. A change to the height or to one top needs the other
    // changed with it.
    for (auto [notice, name, top, heard] : {std::tuple {&WindowControls::upperNotice, "Text18", -30, "Øvre merknadslinje"},
                                            std::tuple {&WindowControls::lowerNotice, "Text19", 210, "Nedre merknadslinje"}}) {
        ControlRow& r = add(field(role(notice), name, "", 4740, top, 4695, 240));
        // Undoes the border that make() gives to a text field.
        r.control.border = false;
        colour(r, colours::grey);
        spoken(r, heard);
        r.control.live = true; // where a save or a fetch of rates says how it went
        r.control.readOnly = true;
    }

    // Converter, rate side.
    add(label(none, "Label10", "En-1- US Dollar er:", 960, 0, 1455, 195));
    {
        ControlRow& r = add(label(role(&WindowControls::ratesHeading), "Label11", "Dagens kurs er:", 60, 300, 795, 495));
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "Times New Roman", 11.25, true, true);
    }
    // The US dollar's first (the Tab key goes through the rates in this order).
    const std::vector<CurrencyLayout> layouts = currencyLayouts();
    // Two passes over the same layouts: the first takes only the US dollar, which stands sixth in
    // the table, the second the others in the table's order.
    for (bool usd : {true, false})
        for (const CurrencyLayout& cl : layouts) {
            if ((cl.currency == Currency::Usd) != usd) continue;
            const char* code = infoOf(cl.currency).label;
            const Role rate = role(cl.currency, &CurrencyControls::rate);
            if (usd) {
                // The US dollar's rate is always 1: the user cannot edit it.
                ControlRow& r = add(field(rate, cl.rateField, "1", cl.rateLeft, cl.rateTop, cl.rateWidth, 285));
                // Yellow and named like the other rates, but without rateLook(), which would also
                // make it a numeric field.
                colour(r, colours::yellow);
                r.control.enabled = false;
                r.control.accessibleName = std::string("Kurs ") + code;
                add(label(none, cl.rateLabel, code, cl.rateLabelLeft, cl.rateLabelTop, cl.rateLabelWidth, 255));
                // Belongs to the dollar alone; it is added once because only one layout passes the
                // first round.
                add(label(none, "Label22", "Basiskurs = USD", 3180, 360, 1335, 195));
                continue;
            }
            // Starts at "0", unlike the dollar's "1". The free currency gets its yellow field here
            // as well, but no label, since its rateLabel is empty.
            rateLook(add(field(rate, cl.rateField, "0", cl.rateLeft, cl.rateTop, cl.rateWidth, 285)), code);
            if (!cl.rateLabel.empty())
                add(label(none, cl.rateLabel, code, cl.rateLabelLeft, cl.rateLabelTop, cl.rateLabelWidth, 255));
        }
    // Takes the place of the free currency's missing label: 2340 is the label column and 2040 that
    // currency's rateTop. The numbers are repeated by hand, so moving its row in placed means
    // moving this field too.
    spoken(add(freeNameField(role(&WindowControls::freeName), "Text16", 2340, 2040)), "Navn på valgfri valuta ved kursen");
    add(button(role(&WindowControls::saveRatesButton), "Command16", "Lagre", 180, 1140, 615, 255));

    // Converter, conversion side.
    for (const CurrencyLayout& cl : layouts) {
        // This string hides the helper function spoken() inside the loop, so the accessible names
        // are assigned directly.
        const std::string spoken = infoOf(cl.currency).label;
        // All amount fields share left edge and width; 960 + 1095 = 2055 reaches 15 into the
        // transfer button, which begins at 2040.
        Control& amount =
            add(field(role(cl.currency, &CurrencyControls::amount), cl.amountField, "", 960, cl.amountTop, 1095, amountHeight))
                .control;
        amount.accessibleName = "Beløp " + spoken;
        amount.numericField = true;
        Control& transfer = add(button(role(cl.currency, &CurrencyControls::transfer), cl.transfer, "", 2040, cl.transferTop, 195,
                                       cl.transferHeight))
                                .control;
        // The button has no caption, so this name is the only text that tells what it does and for
        // which currency.
        transfer.accessibleName = "Overfør summen til " + spoken;
        transfer.returnPresses = true;
        // An empty nameLabel leaves out the code label as well, so a currency has both labels or
        // neither.
        if (!cl.nameLabel.empty()) {
            add(label(none, cl.nameLabel, infoOf(cl.currency).country, 360, cl.nameTop, cl.nameWidth, 255));
            add(label(none, cl.codeLabel, spoken, cl.codeLeft, cl.codeTop, cl.codeWidth, 255));
        }
    }
    // Fills the gap the free currency's two labels leave: 2280 is where most code labels begin,
    // and 4860 repeats its amountTop from placed, to be kept in step by hand.
    spoken(add(freeNameField(role(&WindowControls::freeNameMirror), "Text17", 2280, 4860)), "Navn på valgfri valuta ved beløpet");
    // Calls the same clearAll as the Home button, with false where that one passes true; the
    // spoken names tell a listener how the two differ.
    spoken(add(button(role(&WindowControls::clsButton), "Command1", "Cls", 960, 2400, 555, 255,
                      [](WindowModel& w) { w.clearAll(false); })),
           "Tøm alt (Cls)");

    return rows;
}

} // namespace valkalk
