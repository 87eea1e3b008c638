# SPDX-License-Identifier: MIT
# The project's warnings, from cmake/nucleo.txt, for its own code with g++
# and clang alike. They are errors only when asked (FISCOLIB_WERROR, which
# the project's dev and CI presets and scripts set): a packager's or a
# user's build with another compiler version must not stop on a new warning.
option(FISCOLIB_WERROR "Treat warnings as errors" OFF)

set(FISCOLIB_AVISOS ${FISCOLIB_NUCLEO_AVISOS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND FISCOLIB_AVISOS ${FISCOLIB_NUCLEO_AVISOS_GCC})
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND FISCOLIB_AVISOS ${FISCOLIB_NUCLEO_AVISOS_CLANG})
endif()

function(fiscolib_warnings alvo)
  if(MSVC)
    target_compile_options(${alvo} PRIVATE /W4 $<$<BOOL:${FISCOLIB_WERROR}>:/WX>)
  else()
    target_compile_options(${alvo} PRIVATE ${FISCOLIB_AVISOS} $<$<BOOL:${FISCOLIB_WERROR}>:-Werror>)
  endif()
endfunction()
