// SPDX-License-Identifier: GPL-3.0-or-later
// One data file, opened by its bare name in a working folder for one
// operation and closed again: read, written at an offset, brought to the
// disk, locked, or written whole or not at all. The journals, the rate
// files and Fkonf.dat are all read and written through it. A failure is a
// Status, which fileProblem turns into the sentence the user reads; tests
// reach below it through the fault seam at the end. Part of the file
// module (file_io.h).
#pragma once

#include "common/folder.h"
#include "platform/native_handle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace valkalk {

// What tells two names of one file apart from two files: the same id is
// the same file, whatever name or link led to it.
struct FileId {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};

// How long a write waits for another writer's lock: a writer holds it
// only for its count, write and sync, which a slow disk may stretch.
inline constexpr int lockWaitMs = 2000;

class File {
public:
    enum class Access { Read, ReadWrite };
    // ForeignLink: a symbolic
    // link on the way belongs to another user, and was not followed (see
    // file_resolve.h). TooBig: more than the program reads of such a file.
    enum class Status {
        Ok,
        BadName,
        NotFound,
        Denied,
        IsFolder,
        NotRegular,
        NoSpace,
        TooLarge,
        NameTaken,
        Busy,
        ForeignLink,
        TooBig,
        Failed
    };

    // Opens folder/name (case-blind). With create, a missing file is made
    // empty under the given name. A symbolic link on the way is followed
    // only where it is the user's own or root's (ForeignLink otherwise; see
    // file_resolve.h). Only a regular file is opened: a folder,
    // a device, a FIFO or a socket, directly or behind a link, is refused
    // before a byte is read or written, and the open never waits for a
    // FIFO's other end. The first file a name opens is the one it stays
    // fixed to in a folder that keeps its choices.
    static File open(const Folder& folder, std::string_view name, Access access, bool create);
    // Opens folder/name for reading; a missing one is first made empty, as
    // the program's data files come into being when first read. A file
    // that may be read but not written still opens.
    static File openOrCreate(const Folder& folder, std::string_view name);
    // A new file named name in the open folder, for reading and writing,
    // made by this call: never one that was there (or a link) already.
    // Mode 0644 less the umask; path is how it is told (and, on Windows,
    // where it is made: the folder is held open until then).
    static File createIn(NativeHandle folder, const std::string& name, const std::filesystem::path& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const { return fd_ >= 0; }
    Status status() const { return status_; }
    const std::filesystem::path& path() const { return path_; }
    FileId id() const { return id_; }
    // Whether the file may also be reached by another name: a hard link,
    // or the name it was opened by is a symbolic link.
    bool hasOtherNames() const;

    long long size(); // -1 on failure
    bool readAt(long long offset, char* data, size_t n, size_t& got);
    // All n bytes or false; on false, done tells how many went in first.
    bool writeAt(long long offset, const char* data, size_t n);
    bool writeAt(long long offset, const char* data, size_t n, size_t& done);
    // Makes sure the bytes from offset on have room on the disk before
    // any is written, without changing the file's length; false (NoSpace)
    // when they have not. Where the file system cannot say, it is true
    // and the write itself will tell.
    bool reserve(long long offset, long long length);
    bool truncate(long long length);
    bool setMode(unsigned mode); // the permission bits, as chmod takes them
    // Writes bytes at offset whole or not at all: on a failure part-way
    // (or of the flush, when asked) the bytes covered get back what they
    // held, old as read before, and the file its old length. The status
    // then tells why the write failed, never Ok.
    bool writeOrRollBack(long long offset, std::string_view bytes, std::string_view old, bool flush = false);
    bool flushToDisk(); // fdatasync or the like
    // Holds the file for this descriptor alone until it is closed: every
    // other writer of the file, through any name or link, in this program
    // or another, waits for it, and it for them. The lock is a write lock
    // on one byte of the file far past any record (file_lock.cpp); a
    // reader's read lock over that byte holds it up too. Gives up (Busy)
    // after waitMs. The length is looked at anew afterwards: whoever held
    // the file may have grown it.
    bool lockExclusive(int waitMs = lockWaitMs);
    void close();

private:
    File() = default;
    void openPath(Access access, bool create, const std::filesystem::path& shownFrom);
    void fail(int err);
    NativeHandle fd_ = noHandle;
    Status status_ = Status::Failed;
    long long knownSize_ = -1; // length seen at open, until the file changes
    long long links_ = 1;
    bool viaLink_ = false; // the name led to the file through a link
    FileId id_;
    std::filesystem::path path_;
};

// Which file folder/name is (the user's own links followed), if it is there.
std::optional<FileId> fileIdOf(const Folder& folder, std::string_view name);

// Removes the lock file an earlier version kept beside journal, where it
// is a regular file of the user's own.
void removeOldLockFile(const Folder& folder, std::string_view journal);

// The one Bokmål sentence for what went wrong with a file or folder.
std::string fileProblem(File::Status status);
// What a failed call of the standard library's file system means, as a status.
File::Status fileStatus(std::error_code ec);

// Test seam: asked before each system call that changes a file, its
// length or its name (Write: how many of n bytes may go in; fewer is a
// short write), before a file is opened and looked at (its length), and
// before it is read.
// Answering -1 with errno set makes the call fail as the system would; a
// test may also end the process there. Made is told once a new file beside
// a chosen one has been made, before a byte goes in: what a test does to
// it then, a colleague could do.
enum class FileCall { Create, Write, Reserve, Truncate, Flush, Rename, Open, Stat, Read, Made };
void setFileFaultsForTesting(std::function<long long(FileCall call, long long n)> hook);

} // namespace valkalk
