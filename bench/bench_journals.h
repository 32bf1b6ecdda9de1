// SPDX-License-Identifier: GPL-3.0-or-later
// Journals for the benchmarks, and the floor a read-back is measured
// against: one read() of the whole file.
#pragma once

#include <filesystem>
#include <memory>

namespace valkalk::bench {

// A folder holding forste.dad of records value records, made once a run.
const std::filesystem::path& journalOf(long long records);

// One read() of the whole file into buffer, made anew when fresh: memory
// of its own costs its first touch of every page, as it does the tape.
void readWhole(const std::filesystem::path& file, std::unique_ptr<char[]>& buffer, bool fresh);

} // namespace valkalk::bench
