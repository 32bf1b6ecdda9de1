// SPDX-License-Identifier: GPL-3.0-or-later
// The rate files as the currency table names them, for tests that go
// through all of them: a currency added to the table is in every such test.
#pragma once

#include "converter/currencies.h"

#include <string>
#include <vector>

namespace valkalk::test {

enum class RateNames { AsOpened, AsSaved }; // start-up's spelling, or a save's
enum class RateOrder { Table, Save };

// One rate file a currency that has one, then the free currency's name.
inline std::vector<std::string> rateFiles(RateNames names, RateOrder order)
{
    std::vector<std::string> files;
    auto add = [&](const CurrencyInfo& c) {
        if (const char* f = names == RateNames::AsOpened ? c.loadFile : c.saveFile) files.emplace_back(f);
    };
    if (order == RateOrder::Table)
        for (const CurrencyInfo& c : currencies) add(c);
    else
        for (Currency c : saveOrder) add(infoOf(c));
    files.emplace_back(freeNameFile);
    return files;
}

} // namespace valkalk::test
