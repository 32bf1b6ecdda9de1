// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scenario.h"

#include "calculator/calculator_state.h"

#include <sstream>

namespace valkalk::test {

Harness::Harness() = default;

void Harness::start(bool shown)
{
    w = makeMainWindow(dir.path(), boxes, clock);
    startUp(*w);
    w->form.setShown(shown);
}

std::vector<std::string> Harness::journal(const std::string& name) const
{
    std::string bytes = dir.read(name);
    std::vector<std::string> out;
    for (size_t i = 0; i < bytes.size(); i += 20) out.push_back(bytes.substr(i, 20));
    return out;
}

std::string Harness::stamp() const { return "  Kl:" + timeText(clock.time); }

void Harness::run(const std::string& actions)
{
    std::istringstream in(actions);
    std::string a;
    Form& f = w->form;
    auto after = [&a](size_t colon) { return a.substr(colon + 1); };
    while (in >> a) {
        if (a.size() == 1 && a[0] >= '0' && a[0] <= '9') f.click(*w->Number[static_cast<size_t>(a[0] - '0')]);
        else if (a == ".") f.click(*w->Desim);
        else if (a == "+") f.click(*w->Operator[0]);
        else if (a == "-") f.click(*w->Operator[1]);
        else if (a == "x") f.click(*w->Operator[2]);
        else if (a == "/") f.click(*w->Operator[3]);
        else if (a == "=") f.click(*w->liksom);
        else if (a == "%") f.click(*w->Percent);
        else if (a == "C") f.click(*w->Cancel);
        else if (a == "Cls") f.click(*w->Command1);
        else if (a == "ClsHome") f.click(*w->Command22);
        else if (a == "Del") f.click(*w->Command2);
        else if (a == "Ins") f.click(*w->Command7);
        else if (a == "yes") boxes.expect(BoxAnswer::Yes);
        else if (a == "no") boxes.expect(BoxAnswer::No);
        else if (a.rfind("key:", 0) == 0) f.keyDown(std::stoi(after(3)));
        else if (a.rfind("focus:", 0) == 0) f.setFocus(c(after(5)));
        else if (a.rfind("click:", 0) == 0) f.click(c(after(5)));
        else if (a.rfind("dbl:", 0) == 0) f.doubleClick(c(after(3)));
        else if (a.rfind("pick:", 0) == 0) f.pickFromList(*w->Combo1, std::stoi(after(4)));
        else if (a.rfind("select:", 0) == 0) f.select(*w->List1, std::stoi(after(6)));
        else if (a.rfind("lese:", 0) == 0) w->set(w->Lese, after(4));
        else if (a.rfind("type:", 0) == 0) {
            std::string rest = after(4);
            size_t colon = rest.find(':');
            std::string value = rest.substr(colon + 1);
            for (char& ch : value)
                if (ch == '_') ch = ' ';
            f.type(c(rest.substr(0, colon)), value);
        } else {
            throw std::invalid_argument("unknown action " + a);
        }
    }
}

} // namespace valkalk::test
