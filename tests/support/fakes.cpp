// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakes.h"

#include "common/codepage.h"
#include "common/utf8_path.h"
#include "journal/journal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#include <utility>

namespace valkalk::test {

void FakeTimers::advance(std::int64_t ms)
{
    const std::int64_t until = now + ms;
    for (;;) {
        auto next = due.end();
        for (auto it = due.begin(); it != due.end(); ++it)
            if (it->first <= until && (next == due.end() || it->first < next->first)) next = it;
        if (next == due.end()) break;
        now = next->first;
        const std::function<void()> run = std::move(next->second);
        due.erase(next);
        run();
    }
    now = until;
}

BoxAnswer ScriptedBoxes::present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons)
{
    ShownBox box {text, title, icon, buttons, unprompted()};
    shown.push_back(box);
    // What the user does while it is open, before answering it.
    if (whileOpen) std::exchange(whileOpen, nullptr)();
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    // A box told of with OK beside its other buttons: OK unless the script
    // presses one of them next.
    if (buttons == BoxButtons::FetchOrOk) {
        if (answers.empty() || (answers.front() != BoxAnswer::FetchToday && answers.front() != BoxAnswer::FetchOtherDate))
            return BoxAnswer::Ok;
        const BoxAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (answers.empty() && otherwise) return otherwise();
    if (answers.empty()) {
        unexpected.push_back(box);
        return BoxAnswer::No;
    }
    BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
}

TempDir::TempDir()
{
#ifdef _WIN32
    // A new folder of a random name: made by this call, as mkdtemp makes one.
    std::mt19937_64 pick {std::random_device {}()};
    for (int tries = 0; path_.empty(); ++tries) {
        if (tries == 100) std::abort();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / ("valkalk-test-" + std::to_string(pick()));
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) path_ = p;
    }
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "valkalk-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
#endif
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Give back write permission a test may have taken away.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const { writeFile(path_ / fromUtf8(name), bytes); }

std::string TempDir::read(const std::string& name) const { return readFile(path_ / fromUtf8(name)); }

std::string TempDir::readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void TempDir::writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / fromUtf8(name)); }

const char* oddFileName(OddFile kind)
{
    switch (kind) {
    case OddFile::Fifo: return "a FIFO";
    case OddFile::Socket: return "a socket";
    case OddFile::DevNull: return "a link to /dev/null";
    case OddFile::DevZero: return "a link to /dev/zero";
    }
    return "";
}

void TempDir::makeOdd(const std::string& name, OddFile kind) const
{
    const std::filesystem::path at = path_ / fromUtf8(name);
#ifdef _WIN32
    // FIFOs, sockets and links to devices are POSIX's: a test that makes
    // one skips on Windows before it gets here.
    (void)at;
    (void)kind;
    std::abort();
#else
    switch (kind) {
    case OddFile::Fifo:
        if (::mkfifo(at.c_str(), 0644) != 0) std::abort();
        break;
    case OddFile::Socket: {
        // The socket's file stays when the socket is closed; opening it fails.
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        if (at.native().size() >= sizeof addr.sun_path) std::abort();
        std::strcpy(addr.sun_path, at.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
        ::close(fd);
        break;
    }
    case OddFile::DevNull: std::filesystem::create_symlink("/dev/null", at); break;
    case OddFile::DevZero: std::filesystem::create_symlink("/dev/zero", at); break;
    }
#endif
}

std::vector<std::string> TempDir::names() const
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(toUtf8(e.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

std::map<std::string, std::string> TempDir::files() const
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        if (e.is_regular_file()) out[toUtf8(e.path().filename())] = readFile(e.path());
    return out;
}

std::string rec(const std::string& text) { return fitRecord(text, recordLength); }

} // namespace valkalk::test
