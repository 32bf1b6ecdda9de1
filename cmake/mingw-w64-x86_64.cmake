# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64 (make windows):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix flavour of the compilers, whose runtime has std::thread and
# std::mutex (the win32 flavour has neither).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VALKALK_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VALKALK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VALKALK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VALKALK_MINGW}-windres)

# Libraries, headers and CMake packages come from the Windows side only (a
# build tree may add a prefix of its own, as the Windows tree does for
# GoogleTest); programs run here come from this machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VALKALK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
