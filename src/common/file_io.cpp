// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_io.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace valkalk {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

fs::path fromUtf8(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string toUtf8(const fs::path& p)
{
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string lowered(std::string_view name)
{
    std::string s(name);
    for (char& c : s) c = lower(c);
    return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

int openFlags(File::Access access, bool create)
{
    int flags = access == File::Access::ReadWrite ? O_RDWR : O_RDONLY;
    if (create) flags |= O_CREAT;
#ifdef _WIN32
    flags |= O_BINARY;
#else
    flags |= O_CLOEXEC;
#endif
    return flags;
}

int sysOpen(const fs::path& p, int flags)
{
#ifdef _WIN32
    return ::_wopen(p.c_str(), flags, _S_IREAD | _S_IWRITE);
#else
    return ::open(p.c_str(), flags, 0644);
#endif
}

} // namespace

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

fs::path resolveName(const fs::path& folder, std::string_view name)
{
    fs::path exact = folder / fromUtf8(name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    // Directory order differs between file systems and runs; byte order
    // does not.
    std::string best;
    fs::path found = exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = toUtf8(it->path().filename());
        if (sameIgnoringCase(entry, name) && (best.empty() || entry < best)) {
            best = entry;
            found = it->path();
        }
    }
    return found;
}

Folder Folder::keepingChoices(fs::path path)
{
    Folder f(std::move(path));
    f.choices_ = std::make_shared<std::map<std::string, fs::path>>();
    return f;
}

const fs::path* Folder::chosen(std::string_view name) const
{
    if (!choices_) return nullptr;
    auto it = choices_->find(lowered(name));
    return it == choices_->end() ? nullptr : &it->second;
}

void Folder::choose(std::string_view name, fs::path file) const
{
    if (choices_) choices_->emplace(lowered(name), std::move(file));
}

File File::open(const Folder& folder, std::string_view name, Access access, bool create)
{
    File f;
    if (!isPlainFileName(name)) {
        f.status_ = Status::BadName;
        return f;
    }
    const fs::path* fixed = folder.chosen(name);
    if (fixed) {
        f.path_ = *fixed;
        f.fd_ = sysOpen(f.path_, openFlags(access, create));
    } else {
        // The usual case, the name as written, costs one open; only a miss
        // pays for the case-blind search through the folder.
        f.path_ = folder.path() / fromUtf8(name);
        f.fd_ = sysOpen(f.path_, openFlags(access, false));
        if (f.fd_ < 0 && errno == ENOENT) {
            f.path_ = resolveName(folder.path(), name);
            f.fd_ = sysOpen(f.path_, openFlags(access, create));
        }
    }
    if (f.fd_ < 0) {
        f.fail(errno);
        return f;
    }
#ifndef _WIN32
    // One look at the file tells both whether it is a folder and its length.
    struct stat st {};
    if (::fstat(f.fd_, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            f.close();
            f.status_ = Status::IsFolder;
            return f;
        }
        f.knownSize_ = static_cast<long long>(st.st_size);
    }
#endif
    if (!fixed) folder.choose(name, f.path_);
    f.status_ = Status::Ok;
    return f;
}

File::File(File&& o) noexcept : fd_(o.fd_), status_(o.status_), knownSize_(o.knownSize_), path_(std::move(o.path_))
{
    o.fd_ = -1;
}

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        status_ = o.status_;
        knownSize_ = o.knownSize_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

void File::fail(int err)
{
    switch (err) {
    case ENOENT: case ENOTDIR: status_ = Status::NotFound; break;
    case EACCES: case EPERM: case EROFS: status_ = Status::Denied; break;
    case EISDIR: status_ = Status::IsFolder; break;
    case ENOSPC:
    case EFBIG: // the file may grow no further: for the user, no room
#ifdef EDQUOT
    case EDQUOT:
#endif
        status_ = Status::NoSpace; break;
    default: status_ = Status::Failed; break;
    }
}

long long File::size()
{
    if (fd_ < 0) return -1;
    if (knownSize_ >= 0) return knownSize_;
#ifdef _WIN32
    long long n = ::_lseeki64(fd_, 0, SEEK_END);
    return n;
#else
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(errno);
        return -1;
    }
    return static_cast<long long>(st.st_size);
#endif
}

bool File::readAt(long long offset, char* data, size_t n, size_t& got)
{
    got = 0;
    if (fd_ < 0) return false;
    while (got < n) {
#ifdef _WIN32
        if (::_lseeki64(fd_, offset + static_cast<long long>(got), SEEK_SET) < 0) return false;
        int r = ::_read(fd_, data + got, static_cast<unsigned>(n - got));
#else
        ssize_t r = ::pread(fd_, data + got, n - got, static_cast<off_t>(offset + static_cast<long long>(got)));
#endif
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool File::writeAt(long long offset, const char* data, size_t n)
{
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < n) {
#ifdef _WIN32
        if (::_lseeki64(fd_, offset + static_cast<long long>(done), SEEK_SET) < 0) return false;
        int r = ::_write(fd_, data + done, static_cast<unsigned>(n - done));
#else
        ssize_t r = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + static_cast<long long>(done)));
#endif
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        if (r == 0) {
            status_ = Status::NoSpace;
            return false;
        }
        done += static_cast<size_t>(r);
        knownSize_ = -1;
    }
    return true;
}

bool File::truncate(long long length)
{
    if (fd_ < 0) return false;
    knownSize_ = -1;
#ifdef _WIN32
    if (::_chsize_s(fd_, length) != 0) {
#else
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
#endif
        fail(errno);
        return false;
    }
    return true;
}

bool File::flushToDisk()
{
    if (fd_ < 0) return false;
#ifdef _WIN32
    return ::_commit(fd_) == 0;
#else
    if (::fdatasync(fd_) != 0) {
        fail(errno);
        return false;
    }
    return true;
#endif
}

void File::close()
{
    if (fd_ >= 0) {
#ifdef _WIN32
        ::_close(fd_);
#else
        ::close(fd_);
#endif
        fd_ = -1;
    }
}

namespace {

// A short name for a folder that needs no escaping anywhere: a socket or a
// mutex name cannot hold every character a path can.
std::string folderKey(const fs::path& real)
{
    std::string bytes = toUtf8(real);
#ifdef _WIN32
    for (char& c : bytes) c = lower(c); // the same folder in any letter case
#endif
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

FolderClaim FolderClaim::take(const fs::path& folder)
{
    FolderClaim claim;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return claim;
    claim.key_ = folderKey(real);
#ifdef _WIN32
    // A named mutex lives while a handle to it is open; Windows closes the
    // handles of a process that ends.
    const std::wstring name = L"Local\\valkalk-" + std::wstring(claim.key_.begin(), claim.key_.end());
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) return claim;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        claim.status_ = Status::HeldElsewhere;
        return claim;
    }
    claim.handle_ = reinterpret_cast<std::intptr_t>(mutex);
#else
    // flock on the folder itself: no lock file to leave behind, and the lock
    // goes with the last descriptor, which the kernel closes when we die.
    const int fd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return claim;
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) claim.status_ = Status::HeldElsewhere;
        return claim;
    }
    claim.handle_ = fd;
#endif
    claim.status_ = Status::Taken;
    return claim;
}

FolderClaim::FolderClaim(FolderClaim&& o) noexcept : status_(o.status_), key_(std::move(o.key_)), handle_(o.handle_)
{
    o.handle_ = -1;
    o.status_ = Status::Unavailable;
}

FolderClaim& FolderClaim::operator=(FolderClaim&& o) noexcept
{
    if (this != &o) {
        release();
        status_ = o.status_;
        key_ = std::move(o.key_);
        handle_ = o.handle_;
        o.handle_ = -1;
        o.status_ = Status::Unavailable;
    }
    return *this;
}

FolderClaim::~FolderClaim() { release(); }

void FolderClaim::release()
{
    if (handle_ != -1) {
#ifdef _WIN32
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
        ::close(static_cast<int>(handle_));
#endif
        handle_ = -1;
    }
    if (status_ == Status::Taken) status_ = Status::Unavailable;
}

} // namespace valkalk
