# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows tree (make windows), cross-built with mingw-w64 through the
# toolchain file beside this one: the core with its Win32 file layer
# (src/platform/windows), the installer's core, and the core's tests. No
# Qt view, desktop files or manual pages here: Debian has no Qt for
# mingw, and the others belong to the Linux package.

# Windows 10 and later, the wide (W) calls, and no min/max macros from
# windows.h; mingw's own localtime_r (its time.h has one behind this).
add_compile_definitions(_WIN32_WINNT=0x0A00 UNICODE _UNICODE NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
# The C and C++ runtimes and winpthread linked in: each program is one file
# that needs only Windows' own DLLs, runs under Wine without a path to the
# compiler's, and can be copied anywhere alone.
add_link_options(-static)

list(TRANSFORM VALKALK_FILE_BACKEND REPLACE "^(.+)$" "src/platform/windows/\\1.cpp" OUTPUT_VARIABLE WINDOWS_BACKEND)
# One static library holds the whole core, so the installer's core and the
# tests link the same objects once (a DLL's auto-exported copy beside a
# static one would collide).
add_library(valkalk_core STATIC
  ${VALKALK_PORTABLE_BASE}
  ${VALKALK_PORTABLE_CORE}
  ${VALKALK_FILE_LAYER}
  ${VALKALK_FILE_CORE}
  ${WINDOWS_BACKEND}
  src/platform/windows/win_calls.cpp
)
target_include_directories(valkalk_core PUBLIC src)
# zlib deflates the workbook (libz-mingw-w64-dev, static); the owner of a
# reparse point and the user's place come from advapi32 and shell32.
find_package(ZLIB REQUIRED)
target_link_libraries(valkalk_core PUBLIC ZLIB::ZLIB advapi32 shell32 ole32)
# zlib declares its 64-bit calls (crc32_combine64) only when asked.
target_compile_definitions(valkalk_core PRIVATE _LARGEFILE64_SOURCE=1 _LFS64_LARGEFILE=1)

add_library(valkalk_installer STATIC src/installer/installer.cpp)
target_link_libraries(valkalk_installer PUBLIC valkalk_core)

if(VALKALK_TESTS)
  add_subdirectory(tests/windows)
endif()
