// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's currencies, one row each, in the window's order
// from the top conversion field down. Each has a rate field (units per US
// dollar), an amount field and a small transfer button beside it, laid out
// by the control table's row for it; the converter, the rate fetch, the
// journal (which keeps away from rate files) and the installer (which
// delivers them) take each currency's code, files and ranks from here, and
// the build reads the medium's file names from the ".medium" entries.
//
// Adding a currency: a row here, its layout row in the control table, and
// its rate file in dist/.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace valkalk {

enum class Currency { Nkr, Dkk, Sek, Eur, Chf, Usd, Free };

// Where a currency comes in each of the orders the program goes through
// them in other than the table's: from 1, 0 for not at all. Each order can
// be seen, so each is kept as it always was.
struct Ranks {
    int load;             // start-up fills the rate fields
    int save;             // a save writes the rate files, and a failed save names them
    int transfer;         // a transfer writes the other amount fields
    int transferFromUsd;  // ... from the US dollar's button (CHF before EUR)
    int transferFromFree; // ... from the free currency's (CHF last)
    int install;          // the installer copies the rate files
    int clear;            // "C" in the converter blanks the amount fields
};

struct CurrencyInfo {
    Currency currency;
    // Beside its fields, and in their names for screen readers. The free
    // currency shows the name typed for it instead.
    const char* label;
    const char* country; // beside its amount field; none for the free currency
    const char* iso;     // as the central bank quotes it; none for the free currency
    // The bank quotes NOK for 10^bankUnitMult units of it (the krone per
    // 100 Danish kroner, say); -1 where the table knows no fixed unit.
    int bankUnitMult;
    // The one-record rate file. Names match whatever their case, so the
    // capital start-up opens NKR's with and the small one a save writes
    // are the same file; the medium delivers it as medium. The US dollar's
    // rate is always 1 and has none.
    const char* loadFile;
    const char* saveFile;
    const char* medium;
    Ranks rank;
    int blank; // how many blanks "C" leaves in its amount field
};

// clang-format off
inline constexpr auto currencies = std::to_array<CurrencyInfo>({
    {.currency = Currency::Nkr, .label = "NKR", .country = "Norsk", .iso = "NOK", .bankUnitMult = -1, .loadFile = "Nkrkurs.krs",
     .saveFile = "nkrkurs.krs", .medium = "Nkrkurs.krs", .rank = {6, 6, 3, 3, 3, 3, 4}, .blank = 19},
    {.currency = Currency::Dkk, .label = "DKK", .country = "Dansk", .iso = "DKK", .bankUnitMult = 2, .loadFile = "dkkurs.krs",
     .saveFile = "dkkurs.krs", .medium = "Dkkurs.krs", .rank = {1, 1, 1, 1, 1, 2, 1}, .blank = 19},
    {.currency = Currency::Sek, .label = "SEK", .country = "Svensk", .iso = "SEK", .bankUnitMult = 2, .loadFile = "svkurs.krs",
     .saveFile = "svkurs.krs", .medium = "Svkurs.krs", .rank = {2, 2, 2, 2, 2, 1, 2}, .blank = 20},
    {.currency = Currency::Eur, .label = "EUR", .country = "Euro", .iso = "EUR", .bankUnitMult = 0, .loadFile = "eukurs.krs",
     .saveFile = "eukurs.krs", .medium = "Eukurs.krs", .rank = {3, 3, 4, 5, 4, 5, 3}, .blank = 19},
    {.currency = Currency::Chf, .label = "CHF", .country = "Swiss", .iso = "CHF", .bankUnitMult = 2, .loadFile = "chfkurs.krs",
     .saveFile = "chfkurs.krs", .medium = "Chfkurs.krs", .rank = {4, 4, 5, 4, 7, 4, 5}, .blank = 19},
    {.currency = Currency::Usd, .label = "USD", .country = "USA", .iso = "USD", .bankUnitMult = 0, .loadFile = nullptr, .saveFile = nullptr,
     .medium = nullptr, .rank = {5, 0, 6, 6, 5, 0, 6}, .blank = 19},
    {.currency = Currency::Free, .label = "valgfri valuta", .country = nullptr, .iso = nullptr, .bankUnitMult = -1, .loadFile = "frikurs.krs",
     .saveFile = "frikurs.krs", .medium = "Frikurs.krs", .rank = {7, 5, 7, 7, 6, 6, 7}, .blank = 19},
});
// clang-format on

// The free currency's name, typed beside its rate, has a file of its own,
// saved after the rates and delivered after them, under this name.
inline constexpr const char* freeNameFile = "Tkst.krs";

constexpr std::size_t indexOf(Currency c) { return static_cast<std::size_t>(c); }
constexpr const CurrencyInfo& infoOf(Currency c) { return currencies[indexOf(c)]; }

// Each row sits at its currency's place in the enum, which is how every
// part finds it: a row or an enum entry moved alone does not compile.
constexpr bool rowsAtTheirPlaces()
{
    for (std::size_t i = 0; i < currencies.size(); ++i)
        if (indexOf(currencies[i].currency) != i) return false;
    return true;
}
static_assert(rowsAtTheirPlaces(), "the currency table's rows must follow the Currency enum's order");

// What activeField holds while a currency's amount field is in use: 1 to
// 7 in the table's order, 0 for none.
constexpr int fieldCode(Currency c) { return static_cast<int>(c) + 1; }

// How many currencies take part in one order.
constexpr std::size_t countIn(int Ranks::*rank)
{
    return static_cast<std::size_t>(
        std::count_if(currencies.begin(), currencies.end(), [rank](const CurrencyInfo& c) { return c.rank.*rank > 0; }));
}

// Whether the ranks of one order are 1 to N, each once.
constexpr bool wholeOrder(int Ranks::*rank, std::size_t n)
{
    std::array<int, currencies.size() + 1> seen {};
    for (const CurrencyInfo& c : currencies) {
        const int r = c.rank.*rank;
        if (r < 0 || r > static_cast<int>(n) || (r > 0 && seen[static_cast<std::size_t>(r)]++)) return false;
    }
    return std::count(seen.begin() + 1, seen.begin() + 1 + static_cast<std::ptrdiff_t>(n), 1) == static_cast<std::ptrdiff_t>(n);
}

// The currencies of one order, by their ranks in it; N of them take part.
template <std::size_t N>
constexpr std::array<Currency, N> orderBy(int Ranks::*rank)
{
    std::array<Currency, N> order {};
    for (const CurrencyInfo& c : currencies)
        if (const int r = c.rank.*rank; r > 0) order[static_cast<std::size_t>(r - 1)] = c.currency;
    return order;
}
// Every currency is loaded, transferred to and cleared; all but the US
// dollar (whose rate is always 1) are saved and installed.
static_assert(countIn(&Ranks::load) == currencies.size() && countIn(&Ranks::transfer) == currencies.size() &&
              countIn(&Ranks::transferFromUsd) == currencies.size() && countIn(&Ranks::transferFromFree) == currencies.size() &&
              countIn(&Ranks::clear) == currencies.size() && countIn(&Ranks::save) == currencies.size() - 1 &&
              countIn(&Ranks::install) == currencies.size() - 1);
static_assert(wholeOrder(&Ranks::load, countIn(&Ranks::load)) && wholeOrder(&Ranks::save, countIn(&Ranks::save)) &&
              wholeOrder(&Ranks::transfer, countIn(&Ranks::transfer)) &&
              wholeOrder(&Ranks::transferFromUsd, countIn(&Ranks::transferFromUsd)) &&
              wholeOrder(&Ranks::transferFromFree, countIn(&Ranks::transferFromFree)) &&
              wholeOrder(&Ranks::install, countIn(&Ranks::install)) && wholeOrder(&Ranks::clear, countIn(&Ranks::clear)));

// The US dollar's "1" has its slot in the start-up's order, between CHF and NKR.
inline constexpr auto loadOrder = orderBy<countIn(&Ranks::load)>(&Ranks::load);
inline constexpr auto saveOrder = orderBy<countIn(&Ranks::save)>(&Ranks::save);
// A write into the field in use converts from it, so the order decides
// what the fields written after it show.
inline constexpr auto transferOrder = orderBy<countIn(&Ranks::transfer)>(&Ranks::transfer);
inline constexpr auto transferOrderFromUsd = orderBy<countIn(&Ranks::transferFromUsd)>(&Ranks::transferFromUsd);
inline constexpr auto transferOrderFromFree = orderBy<countIn(&Ranks::transferFromFree)>(&Ranks::transferFromFree);
inline constexpr auto installOrder = orderBy<countIn(&Ranks::install)>(&Ranks::install);
inline constexpr auto clearOrder = orderBy<countIn(&Ranks::clear)>(&Ranks::clear);

} // namespace valkalk
