// SPDX-License-Identifier: GPL-3.0-or-later
// Scenario tables: each row a line of actions and what must hold after
// them. Every table is an instantiation of the one Scenario test, run
// against the core in core_tests and through the real window in
// view_scenarios:
//
//   INSTANTIATE_TEST_SUITE_P(Calculator, Scenario, testing::ValuesIn(scenarios(rows, {...})), scenarioName);
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace valkalk::test {

struct ScenarioRow {
    const char* name = nullptr; // the test's name; its place in the table if none
    const char* actions = "";
    std::vector<std::string> journal = {}; // records after the start-up stamp
    std::vector<std::string> tape = {};    // the whole tape; "@" is the start-up time line
    std::vector<std::pair<const char*, std::string>> texts = {};
    std::vector<std::pair<const char*, std::optional<std::string>>> files = {}; // nullopt: must not exist
    const char* focus = nullptr;                                                // the control that ends with the focus
    std::vector<std::string> boxes = {};                                        // titles, in order
    std::optional<std::string> operators = {};                                  // captions of the enabled operator buttons
    std::optional<int> selectedLine = {};
};

// What the rows of one table share. The journal, tape and boxes a table
// holds are checked in every row, an omitted one as empty; the others
// go unchecked. Everything else is checked where a row names it.
struct TableRules {
    const char* before = ""; // actions run before each row's own
    bool journal = true;
    bool tape = false;
    bool boxes = true;
};

struct ScenarioCase {
    ScenarioRow row;
    TableRules rules;
};

std::vector<ScenarioCase> scenarios(std::span<const ScenarioRow> rows, const TableRules& rules = {});
std::string scenarioName(const testing::TestParamInfo<ScenarioCase>& info);
void PrintTo(const ScenarioCase& c, std::ostream* os);

class Scenario : public testing::TestWithParam<ScenarioCase> {};

} // namespace valkalk::test
