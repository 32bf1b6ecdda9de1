// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows backend's pieces share: handles to and from the file
// module's NativeHandle, Win32 errors as the errno values the rest of the
// module (and its fault seam) speaks, and who may own a reparse point the
// program follows.
#pragma once

#include "platform/native_handle.h"

#include <filesystem>

#include <windows.h>

namespace valkalk::win {

inline HANDLE handleOf(NativeHandle h) { return reinterpret_cast<HANDLE>(h); }
inline NativeHandle nativeOf(HANDLE h) { return reinterpret_cast<NativeHandle>(h); }

// A Win32 error as an errno, so that one table (file_calls::statusOf)
// gives every status; also left in errno.
int errnoOf(DWORD err);
int lastErrno(); // GetLastError(), as errnoOf, into errno

// Why a MoveFileExW over target failed, as errnoOf; a target another
// program has open without delete sharing, which Windows tells as a
// denial, is EBUSY: a busy file, not a forbidden one.
int moveErrno(const std::filesystem::path& target);

// Whether the owner of the open object may lead the program elsewhere:
// the user, the system, or the administrators (who own what Windows
// itself put there).
bool ownerMayLead(HANDLE h);

// The file's attributes without following a reparse point at its name.
// INVALID_FILE_ATTRIBUTES with errno set when it cannot be looked at.
DWORD attributesOf(const std::filesystem::path& p);

// The path an open handle stands for, without the \\?\ prefix.
std::filesystem::path pathOf(HANDLE h);

} // namespace valkalk::win
