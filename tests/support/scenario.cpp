// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scenario.h"

#include "forms/virtual_keys.h"
#include "journal/journal.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace valkalk::test {

Harness::Harness() = default;

void Harness::start(bool shown)
{
    w = makeWindowModel(dir.path(), boxes, clock);
    startUp(*w);
    w->form.setShown(shown);
}

std::vector<std::string> Harness::journal(const std::string& name) const
{
    std::string bytes = dir.read(name);
    std::vector<std::string> out;
    for (size_t i = 0; i < bytes.size(); i += recordLength) out.push_back(bytes.substr(i, recordLength));
    return out;
}

std::string Harness::stamp() const { return "  Kl:" + timeText(clock.time); }

std::vector<std::string> Harness::journalOf(const std::vector<std::string>& afterStamp) const
{
    std::vector<std::string> records = {rec(stamp())};
    for (const std::string& r : afterStamp) records.push_back(rec(r));
    return records;
}

std::vector<std::string> Harness::boxTitles() const
{
    std::vector<std::string> titles;
    for (const ShownBox& b : boxes.shown) titles.push_back(b.title);
    return titles;
}

Harness::~Harness() = default;

void Harness::run(const std::string& actions)
{
    std::istringstream in(actions);
    std::string a;
    while (in >> a)
        if (!act(a)) throw std::invalid_argument("unknown action " + a);
}

namespace {

int keyCode(const std::string& name)
{
    // clang-format off
    static const std::map<std::string, int> named = {
        {"back", vk::back}, {"tab", vk::tab}, {"clear", vk::clear}, {"enter", vk::enter}, {"shift", vk::shift},
        {"control", vk::control}, {"escape", vk::escape}, {"home", vk::home}, {"left", vk::left}, {"up", vk::up},
        {"right", vk::right}, {"down", vk::down}, {"insert", vk::insert}, {"del", vk::del}, {"end", vk::end},
        {"letterA", vk::letterA}, {"multiply", vk::multiply}, {"add", vk::add}, {"separator", vk::separator},
        {"subtract", vk::subtract}, {"decimal", vk::decimal}, {"divide", vk::divide},
    };
    // clang-format on
    if (auto k = named.find(name); k != named.end()) return k->second;
    for (int d = 0; d <= 9; ++d) {
        if (name == "numpad" + std::to_string(d)) return vk::numpad0 + d;
        if (name == "digit" + std::to_string(d)) return vk::digit0 + d;
    }
    throw std::invalid_argument("unknown key " + name);
}

// A key by the name of its constant: "numpad5", "add", "control"; the
// keypad's editing keys (Num Lock off) as "kpdel", "kphome", "kpinsert".
Key keyNamed(const std::string& name)
{
    // clang-format off
    static const std::map<std::string, int> keypadEditing = {
        {"kpdel", vk::del}, {"kphome", vk::home}, {"kpinsert", vk::insert}, {"kpend", vk::end},
    };
    // clang-format on
    if (auto k = keypadEditing.find(name); k != keypadEditing.end()) return {k->second, true};
    return {keyCode(name), false};
}

} // namespace

bool Harness::act(const std::string& a)
{
    auto after = [&a](size_t colon) { return a.substr(colon + 1); };
    // clang-format off
    static const std::map<std::string, std::string> buttons = {
        {".", "Desim"}, {"+", "Operator(0)"}, {"-", "Operator(1)"}, {"x", "Operator(2)"}, {"/", "Operator(3)"},
        {"=", "liksom"}, {"%", "Percent"}, {"C", "Cancel"}, {"Cls", "Command1"}, {"ClsHome", "Command22"},
        {"Del", "Command2"}, {"Ins", "Command7"},
    };
    // clang-format on
    if (a.size() == 1 && a[0] >= '0' && a[0] <= '9')
        click(*w->digitButtons[static_cast<size_t>(a[0] - '0')]);
    else if (auto b = buttons.find(a); b != buttons.end())
        click(c(b->second));
    else if (a == "yes")
        boxes.expect(BoxAnswer::Yes);
    else if (a == "no")
        boxes.expect(BoxAnswer::No);
    else if (a == "fetch")
        boxes.expect(BoxAnswer::FetchToday);
    else if (a == "otherdate")
        boxes.expect(BoxAnswer::FetchOtherDate);
    else if (a.rfind("key:", 0) == 0)
        key(keyNamed(after(3)), KeyStroke::Both);
    else if (a.rfind("keydown:", 0) == 0)
        key(keyNamed(after(7)), KeyStroke::Down);
    else if (a.rfind("keyup:", 0) == 0)
        key(keyNamed(after(5)), KeyStroke::Up);
    else if (a.rfind("ctrl:", 0) == 0 && a.size() == 6)
        shortcut(a[5]);
    else if (a.rfind("char:", 0) == 0 && a.size() == 6)
        typeKey(a[5]);
    else if (a.rfind("focus:", 0) == 0)
        focus(c(after(5)));
    else if (a.rfind("click:", 0) == 0)
        click(c(after(5)));
    else if (a.rfind("dbl:", 0) == 0)
        doubleClick(c(after(3)));
    else if (a.rfind("pick:", 0) == 0)
        pick(*w->journalChooser, std::stoi(after(4)));
    else if (a.rfind("writer:", 0) == 0 && a.size() > 8 && (a[7] == '+' || a[7] == '='))
        anotherWriter(a[7] == '+', std::stoi(a.substr(8)));
    else if (a.rfind("drag:", 0) == 0 || a.rfind("sel:", 0) == 0 || a.rfind("type:", 0) == 0) {
        const std::string rest = after(a.find(':'));
        const size_t colon = rest.find(':');
        if (colon == std::string::npos) return false;
        Control& target = c(rest.substr(0, colon));
        std::string value = rest.substr(colon + 1);
        if (a[0] == 'd')
            drag(target, c(value));
        else if (a[0] == 's')
            selectLine(target, std::stoi(value));
        else {
            for (char& ch : value)
                if (ch == '_') ch = ' ';
            typeInto(target, value);
        }
    } else {
        return false;
    }
    return true;
}

std::string Harness::otherRecord(int n) { return rec("Annet program " + std::to_string(n)); }

// Another program between two keys: it appends records to the selected
// journal, or cuts it to so many records, as a second window on the same
// file through a link would.
void Harness::anotherWriter(bool append, int records)
{
    const std::string name = w->journal.name();
    std::string bytes = dir.read(name);
    if (append)
        for (int i = 1; i <= records; ++i) bytes += otherRecord(i);
    else
        bytes.resize(std::min(bytes.size(), static_cast<size_t>(records) * recordLength));
    dir.write(name, bytes);
}

// A mouse click is a press and a release over the same control.
void Harness::click(Control& c)
{
    w->form.press(c);
    w->form.release(&c);
}

void Harness::drag(Control& from, Control& to)
{
    w->form.press(from);
    w->form.release(&to);
}

void Harness::doubleClick(Control& c) { w->form.doubleClick(c); }

void Harness::selectLine(Control& list, int line)
{
    w->form.press(list);
    w->form.select(list, line);
    w->form.release(&list);
}

void Harness::pick(Control& combo, int index) { w->form.pickFromList(combo, index); }

void Harness::key(Key k, KeyStroke stroke)
{
    if (stroke != KeyStroke::Up) w->form.keyDown(k.code, 0, k.keypad);
    if (stroke != KeyStroke::Down) w->form.keyUp(k.code);
}

// The core has no clipboard or text editing of its own: Ctrl and the
// letter's key, as the key preview sees them.
void Harness::shortcut(char letter)
{
    const int code = vk::letterA + (letter - 'a');
    w->form.keyDown(vk::control);
    w->form.keyDown(code);
    w->form.keyUp(code);
    w->form.keyUp(vk::control);
}

// Only the main keyboard's digits have a code of their own on every
// layout; its signs come as what they type.
void Harness::typeKey(char typed) { w->form.keyDown(typed >= '0' && typed <= '9' ? vk::digit0 + (typed - '0') : 0, typed); }

void Harness::typeInto(Control& c, const std::string& text) { w->form.type(c, text); }

void Harness::focus(Control& c) { w->form.setFocus(c); }

} // namespace valkalk::test
