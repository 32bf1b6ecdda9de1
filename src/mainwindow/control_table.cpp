// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/control_table.h"

#include "calculator/calculator_state.h"
#include "mainwindow/main_window.h"

namespace valkalk {

namespace {

ControlRow make(const char* name, ControlKind kind, const char* text, int l, int t, int w, int h)
{
    ControlRow r;
    r.control.name = name;
    r.control.kind = kind;
    r.control.text = text;
    r.control.left = l;
    r.control.top = t;
    r.control.width = w;
    r.control.height = h;
    if (kind == ControlKind::TextField || kind == ControlKind::ComboBox || kind == ControlKind::ListBox)
        r.control.border = true;
    return r;
}

ControlRow button(const char* name, const char* caption, int l, int t, int w, int h, Handler click = {})
{
    ControlRow r = make(name, ControlKind::Button, caption, l, t, w, h);
    r.click = std::move(click);
    return r;
}

ControlRow label(const char* name, const char* caption, int l, int t, int w, int h)
{
    return make(name, ControlKind::Label, caption, l, t, w, h);
}

ControlRow field(const char* name, const char* text, int l, int t, int w, int h)
{
    return make(name, ControlKind::TextField, text, l, t, w, h);
}

ControlRow& font(ControlRow& r, const char* family, double points, bool bold = false, bool italic = false)
{
    r.control.font = Font {family, points, bold, italic};
    return r;
}

ControlRow& colour(ControlRow& r, std::optional<Rgb> back, std::optional<Rgb> fore = std::nullopt)
{
    r.control.back = back;
    r.control.fore = fore;
    return r;
}

// The display rows and the result row share one look.
ControlRow displayRow(const char* name, int l, int t, int w, int h)
{
    ControlRow r = label(name, "0", l, t, w, h);
    r.control.windowColours = true;
    r.control.border = true;
    r.control.align = Align::Right;
    r.control.singleLine = true; // a wrapped "+ 123456789" would show only its "+"
    font(r, "Arial", 12, true);
    return r;
}

} // namespace

std::vector<ControlRow> mainControlTable()
{
    std::vector<ControlRow> rows;
    auto add = [&rows](ControlRow r) -> ControlRow& { rows.push_back(std::move(r)); return rows.back(); };

    // Calculator keypad.
    const int numLeft[3] = {6450, 6870, 7290};
    const int numTop[3] = {2745, 2325, 1905}; // rows of 1-3, 4-6, 7-9
    for (int d = 1; d <= 9; ++d) {
        std::string name = "Number(" + std::to_string(d) + ")";
        ControlRow r = button("", "", numLeft[(d - 1) % 3], numTop[(d - 1) / 3], 435, 435,
                              [d](MainWindow& w) { digitPress(w, d); });
        r.control.name = name;
        r.control.text = std::to_string(d);
        add(std::move(r));
    }
    add(button("Number(0)", "0", 6450, 3165, 855, 630, [](MainWindow& w) { digitPress(w, 0); }));
    font(add(button("Desim", ".", 7290, 3180, 435, 615, [](MainWindow& w) { pointPress(w); })), "MS Sans Serif", 13.5);
    add(button("liksom", "= (Ctrl)", 7710, 3180, 750, 615, [](MainWindow& w) { equalsPress(w); }));
    add(button("Percent", " %   (<--)", 8445, 3180, 435, 615, [](MainWindow& w) { percentPress(w); }));
    add(button("Cancel", "C", 8025, 1905, 855, 435, [](MainWindow& w) { clearEntry(w); }));
    add(button("Operator(0)", "+", 8025, 2325, 435, 435, [](MainWindow& w) { operatorPress(w, 0); }));
    font(add(button("Operator(1)", "-", 8445, 2325, 435, 435, [](MainWindow& w) { operatorPress(w, 1); })),
         "MS Sans Serif", 12);
    add(button("Operator(2)", "x", 8025, 2745, 435, 435, [](MainWindow& w) { operatorPress(w, 2); }));
    add(button("Operator(3)", "/", 8445, 2745, 435, 435, [](MainWindow& w) { operatorPress(w, 3); }));

    // Display.
    {
        ControlRow& r = add(label("Label23", "Display", 3270, 660, 1560, 270));
        r.control.align = Align::Center;
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "Times New Roman", 11.25, true, true);
    }
    {
        ControlRow& r = add(make("List1", ControlKind::ListBox, "", 3120, 960, 1800, 5640));
        font(r, "Arial", 11.25);
        r.control.accessibleName = "Strimmel";
    }
    const int rowTop[7] = {1515, 1830, 2145, 2460, 2775, 3090, 3405};
    for (int i = 0; i < 7; ++i) {
        std::string name = "T" + std::to_string(i + 1);
        ControlRow r = displayRow("", 4965, rowTop[i], 1380, 330);
        r.control.name = name;
        r.control.accessibleName = "Display rad " + std::to_string(i + 1);
        add(std::move(r));
    }
    add(displayRow("T10", 4920, 4080, 2535, 330)).control.accessibleName = "Resultat";
    {
        ControlRow& r = add(label("Label2", "Videre vises i display!", 5040, 3780, 1770, 225));
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "MS Sans Serif", 8.25, false, true);
        r.control.visible = false;
    }
    {
        ControlRow& r = add(label("Lese", "0", 7080, 3840, 1320, 225));
        r.control.visible = false;
        r.control.windowColours = true;
        r.control.border = true;
        r.control.align = Align::Right;
    }

    // Calculator commands.
    add(button("Command2", "Slette  siste (Del)", 4965, 885, 1410, 330, [](MainWindow& w) { deleteLast(w); }));
    add(button("Command7", "Sum inn igjen (Ins)", 4965, 1200, 1410, 330, [](MainWindow& w) { sumBackIn(w); }));
    add(button("Command22", "Cls (Home)", 5100, 4560, 1215, 495, [](MainWindow& w) { clearAll(w, true); }));
    add(button("Command5", "Avslutte", 7770, 4560, 1080, 495, [](MainWindow& w) { exitProgram(w); }));

    // Journal.
    {
        Control& c = add(make("Combo1", ControlKind::ComboBox, "Combo1", 7800, 960, 1065, 315)).control;
        c.accessibleName = "Journalfil";
        c.singleLine = true; // a name as long as "syvende.dad" is drawn a little smaller
    }
    {
        Control& c = add(field("Text2", "1", 7320, 960, 360, 285)).control;
        c.accessibleName = "Antall posteringer";
        c.singleLine = true; // a counter of four or five digits is drawn smaller, never cut
    }
    add(button("Command10", "lese alle", 7320, 1380, 900, 375));
    add(button("Command11", "Slette", 6450, 1380, 885, 375));
    add(button("Command12", "Dt/kl.", 8190, 540, 645, 330));

    // Help and notices.
    add(button("Command6", "Hjelp", 7200, 540, 540, 330));
    add(button("Command4", "Info", 7740, 540, 435, 330));
    add(button("Command20", "Tips og veiledning", 4950, 510, 1440, 315));
    add(button("Command18", "Hjelp", 8220, 1380, 615, 375));
    add(button("Command19", "Hjelp", 180, 1380, 615, 255));
    add(button("Command17", "Hjelp", 1500, 2400, 615, 255));
    add(button("Command23", "Finne kurser", 120, 1875, 735, 555));
    for (auto [name, top, acc] : {std::tuple {"Text18", -30, "Øvre merknadslinje"},
                                  std::tuple {"Text19", 210, "Nedre merknadslinje"}}) {
        ControlRow& r = add(field(name, "", 4740, top, 4695, 240));
        r.control.border = false;
        colour(r, colours::grey);
        r.control.accessibleName = acc;
    }

    // Converter, rate side.
    add(label("Label10", "En-1- US Dollar er:", 960, 0, 1455, 195));
    {
        ControlRow& r = add(label("Label11", "Dagens kurs er:", 60, 300, 795, 495));
        colour(r, std::nullopt, colours::darkBlue);
        font(r, "Times New Roman", 11.25, true, true);
    }
    {
        ControlRow& r = add(field("Text12", "1", 3150, 30, 885, 285));
        colour(r, colours::yellow);
        r.control.enabled = false;
        r.control.accessibleName = "Kurs USD";
    }
    add(label("Label20", "USD", 4110, 60, 375, 255));
    add(label("Label22", "Basiskurs = USD", 3180, 360, 1335, 195));
    struct RateRow { const char *field, *label, *code; int top, labelWidth; };
    const RateRow rates[] = {
        {"Text13", "Label21", "NKR", 240, 435}, {"Text7", "Label12", "DKK", 600, 375},
        {"Text8", "Label13", "SEK", 960, 495},  {"Text9", "Label14", "EUR", 1320, 435},
        {"Text11", "Label17", "CHF", 1680, 375},
    };
    for (const RateRow& rr : rates) {
        ControlRow& r = add(field(rr.field, "0", 960, rr.top, 1335, 285));
        colour(r, colours::yellow);
        r.control.numericField = true;
        r.control.accessibleName = std::string("Kurs ") + rr.code;
        add(label(rr.label, rr.code, 2340, rr.top, rr.labelWidth, 255));
    }
    {
        ControlRow& r = add(field("Text15", "0", 960, 2040, 1335, 285));
        colour(r, colours::yellow);
        r.control.numericField = true;
        r.control.accessibleName = "Kurs valgfri valuta";
        ControlRow& n = add(field("Text16", "", 2340, 2040, 495, 285));
        colour(n, colours::grey);
        n.control.accessibleName = "Navn på valgfri valuta";
    }
    add(button("Command16", "Lagre", 180, 1140, 615, 255));

    // Converter, conversion side.
    struct ConvRow {
        const char *field; int top;
        const char *nameLabel, *nameText; int nameTop, nameWidth;
        const char *codeLabel, *codeText; int codeLeft, codeTop, codeWidth;
        const char *transfer; int transferTop, transferHeight;
    };
    const ConvRow convs[] = {
        {"Text5", 2700, "Label8", "Norsk", 2760, 495, "Label9", "NKR", 2280, 2700, 435, "Command13", 2730, 225},
        {"Text1", 3030, "Label1", "Dansk", 3120, 495, "Label5", "DKK", 2280, 3060, 435, "Command3", 3090, 225},
        {"Text3", 3420, "Label3", "Svensk", 3420, 615, "Label6", "SEK", 2280, 3420, 375, "Command8", 3420, 225},
        {"Text4", 3780, "Label4", "Euro", 3780, 375, "Label7", "EUR", 2280, 3780, 375, "Command9", 3810, 225},
        {"Text6", 4140, "Label15", "Swiss", 4140, 495, "Label18", "CHF", 2280, 4170, 435, "Command14", 4170, 225},
        {"Text10", 4500, "Label16", "USA", 4500, 495, "Label19", "USD", 2310, 4500, 375, "Command15", 4500, 225},
        {"Text14", 4860, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, "Command21", 4860, 255},
    };
    for (const ConvRow& cr : convs) {
        std::string code = cr.codeText ? cr.codeText : "valgfri valuta";
        Control& amount = add(field(cr.field, "", 960, cr.top, 1095, 285)).control;
        amount.accessibleName = "Beløp " + code;
        amount.numericField = true;
        ControlRow& t = add(button(cr.transfer, "", 2040, cr.transferTop, 195, cr.transferHeight));
        t.control.accessibleName = "Overfør summen til " + code;
        if (cr.nameLabel) {
            add(label(cr.nameLabel, cr.nameText, 360, cr.nameTop, cr.nameWidth, 255));
            add(label(cr.codeLabel, cr.codeText, cr.codeLeft, cr.codeTop, cr.codeWidth, 255));
        }
    }
    {
        ControlRow& r = add(field("Text17", "", 2280, 4860, 495, 285));
        colour(r, colours::grey);
        r.control.accessibleName = "Navn på valgfri valuta";
    }
    add(button("Command1", "Cls", 960, 2400, 555, 255, [](MainWindow& w) { clearAll(w, false); }));

    return rows;
}

} // namespace valkalk
