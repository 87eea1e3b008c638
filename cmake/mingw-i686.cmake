# SPDX-License-Identifier: MIT
# Cross-build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686):
# the Fiscolib.dll the callers load.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(_fiscolib_alvo i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-comum.cmake)
