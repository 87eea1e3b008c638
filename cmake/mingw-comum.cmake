# SPDX-License-Identifier: MIT
# What both Windows cross-builds share, with Debian's mingw-w64; the including
# toolchain file sets CMAKE_SYSTEM_PROCESSOR and _fiscolib_alvo (the target
# triple) first.
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model: its runtime needs no winpthread DLL.
set(CMAKE_C_COMPILER ${_fiscolib_alvo}-gcc-win32)
set(CMAKE_CXX_COMPILER ${_fiscolib_alvo}-g++-win32)
set(CMAKE_RC_COMPILER ${_fiscolib_alvo}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_fiscolib_alvo})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
