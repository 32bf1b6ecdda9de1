// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's seven currencies, one row each, in the window's order
// from the top conversion field down. Each has a rate field (units per US
// dollar), an amount field and a small transfer button beside it; the
// control table lays those out by currency, the window keeps them by
// currency (MainWindow::rate, amount, transfer), and the converter takes
// each currency's code and files from here.
#pragma once

#include <array>
#include <cstddef>

namespace valkalk {

enum class Currency { Nkr, Dkk, Sek, Eur, Chf, Usd, Free };

struct CurrencyInfo {
    Currency currency;
    // Beside its fields, and in their names for screen readers. The free
    // currency shows the name typed for it instead.
    const char* label;
    const char* iso;   // as the central bank quotes it; none for the free currency
    // The one-record rate file. Names match whatever their case, so the
    // capital start-up opens NKR's with and the small one a save writes
    // are the same file. The US dollar's rate is always 1 and has none.
    const char* loadFile;
    const char* saveFile;
};

inline constexpr std::array<CurrencyInfo, 7> currencies {{
    {Currency::Nkr, "NKR", "NOK", "Nkrkurs.krs", "nkrkurs.krs"},
    {Currency::Dkk, "DKK", "DKK", "dkkurs.krs", "dkkurs.krs"},
    {Currency::Sek, "SEK", "SEK", "svkurs.krs", "svkurs.krs"},
    {Currency::Eur, "EUR", "EUR", "eukurs.krs", "eukurs.krs"},
    {Currency::Chf, "CHF", "CHF", "chfkurs.krs", "chfkurs.krs"},
    {Currency::Usd, "USD", "USD", nullptr, nullptr},
    {Currency::Free, "valgfri valuta", nullptr, "frikurs.krs", "frikurs.krs"},
}};

constexpr std::size_t indexOf(Currency c) { return static_cast<std::size_t>(c); }
constexpr const CurrencyInfo& infoOf(Currency c) { return currencies[indexOf(c)]; }

// The free currency's name, typed beside its rate, has a file of its own.
inline constexpr const char* freeNameFile = "Tkst.krs";

// What activeField holds while a currency's amount field is in use: 1 to
// 7 in the table's order, 0 for none.
constexpr int fieldCode(Currency c) { return static_cast<int>(c) + 1; }

// Where the converter goes through the currencies in another order than
// the table's. Each order can be seen, so each is kept as it always was.

// Start-up fills the rate fields in this order, the US dollar's "1" in its
// slot between CHF and NKR.
inline constexpr std::array<Currency, 7> loadOrder {
    Currency::Dkk, Currency::Sek, Currency::Eur, Currency::Chf, Currency::Usd, Currency::Nkr, Currency::Free};

// A save writes the free currency's file before NKR's, and a failed save
// names the files in this order.
inline constexpr std::array<Currency, 6> saveOrder {
    Currency::Dkk, Currency::Sek, Currency::Eur, Currency::Chf, Currency::Free, Currency::Nkr};

// A transfer writes the other amount fields in this order: a write into
// the field in use converts from it, so the order decides what the fields
// written after it show.
inline constexpr std::array<Currency, 7> transferOrder {
    Currency::Dkk, Currency::Sek, Currency::Nkr, Currency::Eur, Currency::Chf, Currency::Usd, Currency::Free};
// The US dollar's button writes CHF before EUR.
inline constexpr std::array<Currency, 7> transferOrderFromUsd {
    Currency::Dkk, Currency::Sek, Currency::Nkr, Currency::Chf, Currency::Eur, Currency::Usd, Currency::Free};
// The free currency's button writes CHF last.
inline constexpr std::array<Currency, 7> transferOrderFromFree {
    Currency::Dkk, Currency::Sek, Currency::Nkr, Currency::Eur, Currency::Usd, Currency::Free, Currency::Chf};

} // namespace valkalk
