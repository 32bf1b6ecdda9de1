// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_journals.h"

#include "support/fakes.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk::bench {

// One folder per length, written once for the whole run.
const std::filesystem::path& journalOf(long long records)
{
    static std::map<long long, std::unique_ptr<test::TempDir>> dirs;
    auto& dir = dirs[records];
    if (!dir) {
        dir = std::make_unique<test::TempDir>();
        const int fd = ::open((dir->path() / "forste.dad").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::string chunk;
        for (long long i = 0; i < records;) {
            chunk.clear();
            for (int k = 0; k < 4096 && i < records; ++k, ++i) {
                std::string value = std::to_string(100000 + i % 900000);
                chunk.append(1, '+').append(value).append(".00").append(10, ' '); // a value record, 20 bytes
            }
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) std::abort();
        }
        ::close(fd);
    }
    return dir->path();
}

// One read() of the whole file into buffer, made anew when fresh: memory
// of its own costs its first touch of every page, as it does the tape.
void readWhole(const std::filesystem::path& file, std::unique_ptr<char[]>& buffer, bool fresh)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    if (fresh || !buffer) buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(st.st_size));
    benchmark::DoNotOptimize(::read(fd, buffer.get(), static_cast<size_t>(st.st_size)));
    ::close(fd);
}

} // namespace valkalk::bench
