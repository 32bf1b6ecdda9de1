// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up over any Fkonf.dat, rate file and journal: a defined state,
// never a crash, and the journal still whole records afterwards. The same
// bytes as a reply from the central bank: refused, or whole positive rates.
#include "converter/bank_rates.h"
#include "converter/converter.h"
#include "journal/journal.h"
#include "window/window_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void require(bool ok)
{
    if (!ok) std::abort();
}

struct Quiet : valkalk::MessageBoxes {
    valkalk::BoxAnswer present(const std::string&, const std::string&, valkalk::BoxIcon, valkalk::BoxButtons) override
    {
        return yes ? valkalk::BoxAnswer::Yes : valkalk::BoxAnswer::No;
    }
    bool yes = false;
};

struct Noon : valkalk::Clock {
    valkalk::LocalTime now() override { return {2026, 1, 8, 12, 0, 0}; }
};

const fs::path& folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("valkalk-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void put(const char* name, const std::string& bytes)
{
    std::ofstream(folder() / name, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // As the latest rates, and as a date's, a month's and a year's.
    const valkalk::LocalTime today {2026, 8, 7, 16, 30, 0};
    using valkalk::RatePeriod;
    const valkalk::RateDate asked[] = {
        {2026, 8, 2, RatePeriod::Day}, {2026, 7, 1, RatePeriod::Month}, {2025, 1, 1, RatePeriod::Year}};
    for (int i = -1; i < 3; ++i) {
        const valkalk::BankRates rates =
            i < 0 ? valkalk::readBankRates(bytes, "GBP", today) : valkalk::readBankRates(bytes, "GBP", today, asked[i]);
        require(rates.problem != valkalk::BankProblem::None || rates.perUsd.size() >= 5);
        require(rates.problem == valkalk::BankProblem::None || rates.perUsd.empty());
        // Each rate within what two plausible NOK prices can give.
        for (const auto& [code, perUsd] : rates.perUsd) require(perUsd >= 1e-9 && perUsd <= 1e9 && code.size() == 3);
    }
    for (auto& e : fs::directory_iterator(folder())) fs::remove(e.path());
    put("Fkonf.dat", bytes);
    put("Nkrkurs.krs", bytes);
    put("Tkst.krs", bytes);
    put(bytes.size() % 2 ? "FORSTE.DAD" : "forste.dad", bytes);
    // Whatever journal Fkonf.dat picks holds the same bytes.
    const int index = valkalk::readFileIndex(folder());
    require(index >= 0 && index < 12);
    put(valkalk::journalNames()[static_cast<size_t>(index)].c_str(), bytes);

    Quiet boxes;
    Noon clock;
    auto w = valkalk::makeWindowModel(folder(), boxes, clock);
    valkalk::startUp(*w);
    require(w->journalChooser->text == valkalk::journalNames()[static_cast<size_t>(index)]);
    require(w->rate(valkalk::Currency::Nkr)->text.size() <= 30 &&
            w->freeName->text == w->freeNameMirror->text); // 10 characters, UTF-8
    w->form.click(*w->digitButtons[7]);
    w->form.click(*w->operatorButtons[0]);
    w->form.click(w->form.get("Command10"));
    const valkalk::JournalResult count = valkalk::countRecords(folder(), w->journalChooser->text);
    require(count.ok() && w->tape->lines.count() == count.count);
    require(w->postingCounter->text == std::to_string(count.count));

    // The same bytes at the head of a rate file with a tail of any length,
    // up to far more than memory, almost all of it a hole: "Lagre" keeps a
    // tail within its bound and leaves a longer one's file as it is, never
    // reading more than the bound.
    if (size >= 4) {
        const std::uint32_t pages = (static_cast<std::uint32_t>(data[0]) << 16) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                    static_cast<std::uint32_t>(data[2]);
        const long long length = static_cast<long long>(bytes.size()) + static_cast<long long>(pages) * 4096;
        const fs::path dkk = folder() / "dkkurs.krs";
        put("dkkurs.krs", bytes);
        require(::truncate(dkk.c_str(), length) == 0);
        boxes.yes = true;
        w->form.click(w->form.get("Command16"));
        const long long now = static_cast<long long>(fs::file_size(dkk));
        require(length - valkalk::rateRecordLength > valkalk::rateTailBound
                    ? now == length
                    : now == std::max<long long>(length, valkalk::rateRecordLength));
    }
    return 0;
}
