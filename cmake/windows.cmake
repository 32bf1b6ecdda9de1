# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows tree (make windows), cross-built with mingw-w64 through the
# toolchain file beside this one. No Qt view, desktop files, manual pages
# or workbook writer here: Debian has no Qt or libxlsxwriter for mingw, and
# the others belong to the Linux package.
#
# For now it builds the core's portable part and its tests. The file layer
# (file*.cpp, folder*.cpp, folder_claim.cpp, process.cpp) is POSIX; what
# stands on it comes in with its Win32 backend: the journal, the rate files
# and the fetch (converter.cpp, rate_fetch.cpp), the window (window_model.cpp,
# control_table.cpp), the tape's menu and its table of formats, which
# holds the workbook's writer (tape_menu.cpp, tape_formats.cpp), the installer's core and the scenario tables. Those
# compile for Windows as they are, but for folder_claim.h's uid_t.
option(VALKALK_PORTABLE_ONLY "Build only the core's portable part (all the Windows tree has until its file layer is written)" ON)
if(NOT VALKALK_PORTABLE_ONLY)
  message(FATAL_ERROR "The Windows tree has no file layer yet: only VALKALK_PORTABLE_ONLY=ON builds")
endif()

# Windows 10 and later, the wide (W) calls, and no min/max macros from
# windows.h; mingw's own localtime_r (its time.h has one behind this).
add_compile_definitions(_WIN32_WINNT=0x0A00 UNICODE _UNICODE NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
# The C and C++ runtimes and winpthread linked in: each program is one file
# that needs only Windows' own DLLs, runs under Wine without a path to the
# compiler's, and can be copied anywhere alone.
add_link_options(-static)

add_library(valkalk_core_portable STATIC ${VALKALK_PORTABLE_BASE} ${VALKALK_PORTABLE_CORE})
target_include_directories(valkalk_core_portable PUBLIC src)

if(VALKALK_TESTS)
  add_subdirectory(tests/windows)
endif()
