# Cross-build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686):
# the Fiscolib.dll the callers load.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(_fiscolib_alvo i686-w64-mingw32)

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
