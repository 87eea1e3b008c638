# SPDX-License-Identifier: MIT
# Cross-build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64):
# the Fiscolib.dll of 64-bit host programs, from the same sources.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_fiscolib_alvo x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-comum.cmake)
