// SPDX-License-Identifier: GPL-3.0-or-later
// Where the rates in the rate fields came from: the central bank (today's
// rates, a date's, a month's or a year's average, fetched when), typed by
// hand, or not known (rates saved before the program kept this). The
// books tie an amount to the rate of a given day, so the bookkeeper must
// be able to tell which rate a field holds, also after a restart.
//
// Kept in a small file of the program's own beside the rate files,
// replaced together with them by "Lagre" and renamed last, so a save cut
// short never leaves a source vouching for rates it did not bring. The
// source holds each field the fetch filled as the fetch wrote it; it lasts
// as long as every one of them still holds that.
#pragma once

#include "converter/currencies.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valkalk {

inline constexpr const char* rateSourceFile = "kurskilde.krs";

enum class RateOrigin { Unknown, Fetched, ByHand };

// What a fetch asked for: the latest rates, or those of a date, or the
// average of a month or a year.
enum class FetchKind { Today, Date, Month, Year };

struct RateSource {
    RateOrigin origin = RateOrigin::Unknown;
    FetchKind kind = FetchKind::Today;
    // The bank's period the rates are of ("2026-03-24", "2026-03", "2026"),
    // the date asked for where one was ("" for today's), and when they
    // were fetched ("2026-03-24 16:45:10").
    std::string used, asked, fetchedAt;
    // Each field the fetch filled, by its file's name (the free currency's
    // name by its own), with the text the fetch wrote there.
    std::vector<std::pair<std::string, std::string>> filled;

    bool operator==(const RateSource&) const = default;
};

inline RateSource typedByHand()
{
    RateSource s;
    s.origin = RateOrigin::ByHand;
    return s;
}

// The file's bytes, and a source read back from them; nothing for bytes
// that are not such a file (the line then says nothing).
std::string rateSourceBytes(const RateSource& s);
std::optional<RateSource> readRateSource(std::string_view bytes);

// The upper notice line's words for it: "Kurser fra Norges Bank
// 12.12.2025", "Snitt fra Norges Bank 11.2025", "Årssnitt fra Norges Bank
// 2025", "Kursene er skrevet inn for hånd"; "" when not known. A main
// currency the fetch did not fill (typed while it ran, and kept) is named:
// "Kurser fra Norges Bank 12.12.2025, unntatt SEK".
std::string rateSourceLine(const RateSource& s);
// The same with when they were fetched, for a tooltip.
std::string rateSourceDetail(const RateSource& s);

} // namespace valkalk
