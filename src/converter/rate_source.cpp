// SPDX-License-Identifier: GPL-3.0-or-later
// The file is lines of plain ASCII, each a word and what follows it:
//
//   valkalk kurskilde 1
//   kilde norges-bank          (or: kilde hand)
//   spurt dato 2026-03-28      (dag; dato, maaned or aar with what was asked)
//   gjelder 2026-03-27
//   hentet 2026-03-28 16:45:10
//   felt nkrkurs.krs 9.7049    (one per field filled)
#include "converter/rate_source.h"

#include "common/dates.h"

namespace valkalk {

namespace {

// Written first by rateSourceBytes and matched in full by readRateSource, so a changed header
// makes every file saved before read as no source at all.
constexpr std::string_view header = "valkalk kurskilde 1";

bool digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// The caller must have checked for digits, since any other character is computed in as well.
// Leading zeros fall away: "03" gives 3.
int number(std::string_view s)
{
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// "2026", "2026-03" or "2026-03-24", as many parts as wanted.
bool periodForm(std::string_view s, int parts)
{
    // Four digits, then three more characters for each "-MM" or "-DD" part. The dashes therefore
    // stand at 4 and 7 whatever the length, and the loop needs no case per form. Only the shape is
    // checked, not the calendar.
    static constexpr size_t lengths[] = {4, 7, 10};
    if (parts < 1 || parts > 3 || s.size() != lengths[parts - 1]) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if ((i == 4 || i == 7) ? s[i] != '-' : !digits(s.substr(i, 1))) return false;
    return true;
}

int partsOf(FetchKind k) { return k == FetchKind::Year ? 1 : k == FetchKind::Month ? 2 : 3; }

// These words are the file format: the writer puts them out and the reader finds the kind by
// comparing with them. Changing one makes files already saved unreadable.
const char* kindWord(FetchKind k)
{
    switch (k) {
    case FetchKind::Today: return "dag";
    case FetchKind::Date: return "dato";
    case FetchKind::Month: return "maaned";
    case FetchKind::Year: return "aar";
    }
    return "dag";
}

// "24.03.2026", "03.2026", "2026" from the period's own form.
std::string shown(std::string_view period)
{
    // The length alone tells the form, so the period must have passed periodForm or be built like
    // one: substr throws on a text too short for its parts.
    if (period.size() == 4) return std::string(period);
    if (period.size() == 7) return dottedMonth(number(period.substr(0, 4)), number(period.substr(5, 2)));
    return dottedDate(number(period.substr(0, 4)), number(period.substr(5, 2)), number(period.substr(8, 2)));
}

// A line's first word and the rest, after one blank.
std::pair<std::string_view, std::string_view> split(std::string_view line)
{
    // Only the first blank divides. "felt nkrkurs.krs 9.7049" gives "felt" and "nkrkurs.krs
    // 9.7049", which a second split takes apart, and blanks inside the field's text survive.
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

bool printable(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

} // namespace

std::string rateSourceBytes(const RateSource& s)
{
    std::string out = std::string(header) + "\n";
    // Every origin but Fetched ends up here, Unknown too, so the caller must keep Unknown out, as
    // saveRates does.
    if (s.origin != RateOrigin::Fetched) return out + "kilde hand\n";
    out += "kilde norges-bank\n";
    // Today's rates have no date asked for, and then no blank follows the word: the reader takes
    // "spurt dag" only with nothing after it.
    out += std::string("spurt ") + kindWord(s.kind) + (s.asked.empty() ? "" : " " + s.asked) + "\n";
    out += "gjelder " + s.used + "\n";
    out += "hentet " + s.fetchedAt + "\n";
    for (const auto& [file, text] : s.filled) {
        out += "felt ";
        out += file;
        out += ' ';
        out += text;
        out += '\n';
    }
    return out;
}

std::optional<RateSource> readRateSource(std::string_view bytes)
{
    // loadRates reads up to 4097 bytes, so a file over the limit shows as too long instead of
    // passing as a cut one. The closing newline shows that the last line is whole, and it also
    // means the search below finds an end for each line.
    if (bytes.size() > 4096 || bytes.empty() || bytes.back() != '\n') return std::nullopt;
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\n', at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 2 || lines[0] != header) return std::nullopt;
    RateSource s;
    bool kindSeen = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        // A carriage return or a tab fails here too, so a file resaved with Windows line ends is
        // refused.
        if (!printable(lines[i])) return std::nullopt;
        const auto [word, rest] = split(lines[i]);
        if (word == "kilde" && rest == "hand") {
            s.origin = RateOrigin::ByHand;
        } else if (word == "kilde" && rest == "norges-bank") {
            s.origin = RateOrigin::Fetched;
        } else if (word == "spurt") {
            const auto [kind, asked] = split(rest);
            bool known = false;
            for (FetchKind k : {FetchKind::Today, FetchKind::Date, FetchKind::Month, FetchKind::Year})
                if (kind == kindWord(k)) s.kind = k, known = true;
            // Today must come without a date and the other kinds with one: "spurt dag 2026-03-28"
            // and a bare "spurt dato" are both refused.
            if (!known || (s.kind == FetchKind::Today) != asked.empty()) return std::nullopt;
            if (!asked.empty() && !periodForm(asked, s.kind == FetchKind::Date ? 3 : partsOf(s.kind))) return std::nullopt;
            s.asked = asked;
            kindSeen = true;
        } else if (word == "gjelder") {
            // Kept unchecked for now: its form depends on the kind, and the lines after the header
            // may come in any order.
            s.used = rest;
        } else if (word == "hentet") {
            s.fetchedAt = rest;
        } else if (word == "felt") {
            const auto [file, text] = split(rest);
            if (file.empty() || text.empty()) return std::nullopt;
            s.filled.emplace_back(file, text);
        } else {
            return std::nullopt;
        }
    }
    if (s.origin == RateOrigin::Unknown) return std::nullopt;
    // Rates typed by hand need nothing beyond their "kilde" line. A fetched source must be
    // complete, because the notice texts cut its period and time at fixed places.
    if (s.origin == RateOrigin::Fetched) {
        const std::string_view at = s.fetchedAt;
        // The length test has to stand before the cuts at fixed places, which would throw on a
        // shorter text. In "2026-03-28 16:45:10" the blank is at 10 and the colons at 13 and 16.
        if (!kindSeen || !periodForm(s.used, partsOf(s.kind)) || s.filled.empty() || at.size() != 19 ||
            !periodForm(at.substr(0, 10), 3) || at[10] != ' ' || !digits(at.substr(11, 2)) || at[13] != ':' ||
            !digits(at.substr(14, 2)) || at[16] != ':' || !digits(at.substr(17, 2)))
            return std::nullopt;
    }
    return s;
}

namespace {

// The main currencies the fetch did not fill (a rate typed while it ran
// was kept): the bank vouches for the others only. ", unntatt SEK".
std::string exceptions(const RateSource& s)
{
    std::vector<std::string> typed;
    for (const CurrencyInfo& c : currencies) {
        // Currencies without an ISO code or a file to save to are not counted as missing.
        if (!c.iso || !c.saveFile) continue;
        bool filled = false;
        for (const auto& f : s.filled) filled = filled || f.first == c.saveFile;
        if (!filled) typed.emplace_back(c.label);
    }
    std::string except;
    for (const std::string& t : typed) except += (except.empty() ? "" : ", ") + t;
    // Up to two are named, as in ", unntatt SEK, DKK"; from three on the count replaces the list,
    // as in ", unntatt 3 kurser", which keeps the line short.
    if (typed.size() > 2) except = std::to_string(typed.size()) + " kurser";
    return except.empty() ? "" : ", unntatt " + except;
}

std::string fetchedLine(const RateSource& s)
{
    const char* what = s.kind == FetchKind::Month  ? "Snitt fra Norges Bank "
                       : s.kind == FetchKind::Year ? "Årssnitt fra Norges Bank "
                                                   : "Kurser fra Norges Bank ";
    // Shows the period the rates are of, not the one asked for: asked for 2026-03-28 and given
    // 2026-03-27, it says 27.03.2026.
    return what + shown(s.used);
}

} // namespace

std::string rateSourceLine(const RateSource& s)
{
    switch (s.origin) {
    case RateOrigin::Unknown: return "";
    case RateOrigin::ByHand: return "Kursene er skrevet inn for hånd";
    case RateOrigin::Fetched: break;
    }
    return fetchedLine(s) + exceptions(s);
}

std::string rateSourceDetail(const RateSource& s)
{
    if (s.origin != RateOrigin::Fetched) return rateSourceLine(s);
    std::string line = fetchedLine(s);
    // Only a single date can be answered with another day's rates, so only then is the day asked
    // for named as having none.
    if (s.kind == FetchKind::Date && s.asked != s.used) line += " (ingen kurs " + shown(s.asked) + ")";
    const std::string_view at = s.fetchedAt;
    // Seconds are left out: "2026-03-28 16:45:10" becomes ", hentet 28.03.2026 kl. 16.45". The
    // cuts rely on the full form that readRateSource demands, so a source built elsewhere must
    // have it too.
    return line + ", hentet " + shown(at.substr(0, 10)) + " kl. " + std::string(at.substr(11, 2)) + "." +
           std::string(at.substr(14, 2)) + exceptions(s);
}

} // namespace valkalk
