// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scenario_table.h"

#include "support/scenario.h"

namespace valkalk::test {

std::vector<ScenarioCase> scenarios(std::span<const ScenarioRow> rows, const TableRules& rules)
{
    std::vector<ScenarioCase> cases;
    for (const ScenarioRow& row : rows) cases.push_back({row, rules});
    return cases;
}

std::string scenarioName(const testing::TestParamInfo<ScenarioCase>& info)
{
    return info.param.row.name ? info.param.row.name : std::to_string(info.index);
}

void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.row.actions; }

TEST_P(Scenario, Row)
{
    const ScenarioRow& row = GetParam().row;
    const TableRules& rules = GetParam().rules;
    auto backend = makeHarness(); // the core in core_tests, the real window in view_scenarios
    Harness& h = *backend;
    h.start();
    h.run(rules.before);
    h.run(row.actions);

    if (rules.journal) {
        EXPECT_EQ(h.journal(), h.journalOf(row.journal));
    }
    if (rules.tape) {
        std::vector<std::string> tape;
        for (const std::string& l : row.tape) tape.push_back(l == "@" ? h.stamp() : l);
        EXPECT_EQ(h.tape(), tape);
    }
    for (const auto& [name, text] : row.texts) EXPECT_EQ(h.text(name), text) << name;
    for (const auto& [file, bytes] : row.files) {
        if (bytes)
            EXPECT_EQ(h.dir.read(file), *bytes) << file;
        else
            EXPECT_FALSE(h.dir.exists(file)) << file;
    }
    if (row.focus) {
        const Control* focused = h.w->form.focused();
        EXPECT_EQ(focused ? focused->name : "(none)", row.focus);
    }
    if (rules.boxes) {
        EXPECT_EQ(h.boxTitles(), row.boxes);
    }
    EXPECT_TRUE(h.boxes.unexpected.empty());
    if (row.operators) {
        std::string on;
        for (Control* c : h.w->operatorButtons)
            if (c->enabled) on += c->text;
        EXPECT_EQ(on, *row.operators);
    }
    if (row.selectedLine) {
        EXPECT_EQ(h.selectedLine(), *row.selectedLine);
    }
}

} // namespace valkalk::test
