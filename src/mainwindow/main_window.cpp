// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include "converter/rate_fetch.h"
#include "converter/rates.h"
#include "help/notices.h"
#include "journal/journal.h"
#include "keyboard/keyboard.h"
#include "mainwindow/control_table.h"
#include "tape/tape_menu.h"

namespace valkalk {

MainWindow::MainWindow(std::filesystem::path dir, MessageBoxes& b, Clock& c)
    : folder(Folder::keepingChoices(std::move(dir))), boxes(b), clock(c)
{
    form.name = "Form1";
    form.caption = "Display-kalkulator og vekslo ";
    form.left = 540;
    form.top = 1245;
    form.width = 9000;
    form.height = 5205;
    form.defaultFont = Font {"MS Sans Serif", 8.25};
    form.iconName = "org.example.Valkalk";
    form.setBoxes(&boxes);
    // Closed from its frame, the window ends as "Avslutte" does, once the
    // focus has left its control (a typed rate is asked about first).
    form.onClose = [this] { exitProgram(*this); };

    for (ControlRow& row : mainControlTable()) {
        Control& c = form.add(std::move(row.control));
        if (row.click) c.onClick = [this, h = std::move(row.click)] { h(*this); };
    }

    auto g = [this](const std::string& n) { return &form.get(n); };
    Lese = g("Lese");
    List1 = g("List1");
    T10 = g("T10");
    Text2 = g("Text2");
    Combo1 = g("Combo1");
    Label2 = g("Label2");
    for (int i = 1; i <= 7; ++i) T[static_cast<size_t>(i)] = g("T" + std::to_string(i));
    for (int i = 0; i < 10; ++i) Number[static_cast<size_t>(i)] = g("Number(" + std::to_string(i) + ")");
    for (int i = 0; i < 4; ++i) Operator[static_cast<size_t>(i)] = g("Operator(" + std::to_string(i) + ")");
    Desim = g("Desim");
    liksom = g("liksom");
    Percent = g("Percent");
    Cancel = g("Cancel");
    Command1 = g("Command1");
    Command2 = g("Command2");
    Command5 = g("Command5");
    Command7 = g("Command7");
    Command22 = g("Command22");
    Text18 = g("Text18");
    Text19 = g("Text19");
    Text7 = g("Text7");
    Text8 = g("Text8");
    Text9 = g("Text9");
    Text11 = g("Text11");
    Text12 = g("Text12");
    Text13 = g("Text13");
    Text15 = g("Text15");
    Text16 = g("Text16");
    Text17 = g("Text17");
    Text1 = g("Text1");
    Text3 = g("Text3");
    Text4 = g("Text4");
    Text5 = g("Text5");
    Text6 = g("Text6");
    Text10 = g("Text10");
    Text14 = g("Text14");

    bindCorrections(*this);
    bindConverter(*this);
    bindJournal(*this);
    bindHelp(*this);
    bindRateFetch(*this);
    bindTapeMenu(*this);
}

std::unique_ptr<MainWindow> makeMainWindow(const std::filesystem::path& folder, MessageBoxes& boxes, Clock& clock)
{
    return std::make_unique<MainWindow>(folder, boxes, clock);
}

void startUp(MainWindow& w)
{
    // Key preview: the window sees every key before the focused control.
    w.form.onKeyDown = [&w](int code) { keyDispatch(w, code); };

    w.st = CalculatorState {};
    w.st.displayRow = 1;
    w.st.lastInput = LastInput::None;
    w.st.pendingOp = ' ';

    // From here on a failing step is passed over without a word.
    w.st.fileIndex = readFileIndex(w.folder);
    w.form.setItems(*w.Combo1, journalNames());
    w.set(w.Combo1, journalNames()[static_cast<size_t>(w.st.fileIndex)]);

    JournalResult count = countRecords(w.folder, w.Combo1->text);
    w.set(w.Text2, std::to_string(count.ok() ? count.count : 0));

    const std::int64_t record = nextRecordNumber(w);
    JournalResult stamp = writeRecords(w.folder, w.Combo1->text, record, {"  Kl:" + timeText(w.clock.now())});
    w.set(w.Text2, std::to_string(stamp.ok() ? stamp.first : record));
    w.addTapeLine("  Kl:" + timeText(w.clock.now()));

    loadRates(w);

    w.enable(w.Command7, false);
    w.enable(w.Command2, false);
    pressPlus(w);
}

void exitProgram(MainWindow& w)
{
    w.form.setShown(false);
    if (w.onExit) w.onExit();
}

} // namespace valkalk
