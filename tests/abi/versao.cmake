# SPDX-License-Identifier: MIT
# One version everywhere: the one include/fiscolib.h sets is what fiscolib-ie
# answers at run time, what `fiscolib --version` prints, what the pkg-config
# files, the CMake package and the shared libraries' file names carry, and
# what the npm package says; fiscolib-numero's own one, the same way.
file(STRINGS ${FONTES}/include/fiscolib.h _linha REGEX "^#define FISCOLIB_VERSION_STRING ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _versao "${_linha}")

function(confere o_que obtido)
  if(NOT obtido STREQUAL _versao)
    message(FATAL_ERROR "${o_que}: '${obtido}', esperado '${_versao}'")
  endif()
endfunction()

# fiscolib-documento, new in 1.1, carries the same version in its header.
file(STRINGS ${FONTES}/include/fiscolib/documento.h _linha REGEX "^#define FISCOLIB_DOCUMENTO_VERSION_STRING ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _documento "${_linha}")
confere("fiscolib/documento.h" "${_documento}")

execute_process(COMMAND ${VERSAO_IE} OUTPUT_VARIABLE _saida RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "fiscolib-ie: ${_saida}")
endif()
confere("fiscolib_ie_versao()" "${_saida}")

if(CLI)
  execute_process(COMMAND ${CLI} --version OUTPUT_VARIABLE _saida OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Its first line: "fiscolib <version>", maybe followed by more.
  string(REGEX REPLACE "\n.*" "" _saida "${_saida}")
  string(REGEX REPLACE "^fiscolib ([^ ]*).*" "\\1" _numero "${_saida}")
  confere("fiscolib --version" "${_numero}")
endif()

foreach(_pc fiscolib.pc fiscolib-ie.pc fiscolib-documento.pc)
  file(STRINGS ${CONSTRUCAO}/${_pc} _linha REGEX "^Version: ")
  string(REPLACE "Version: " "" _linha "${_linha}")
  confere(${_pc} "${_linha}")
endforeach()

# The CMake package's version file, which find_package(Fiscolib 1) reads.
if(EXISTS ${CONSTRUCAO}/FiscolibConfigVersion.cmake)
  file(STRINGS ${CONSTRUCAO}/FiscolibConfigVersion.cmake _linha REGEX "^set\\(PACKAGE_VERSION \"")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _linha "${_linha}")
  confere(FiscolibConfigVersion.cmake "${_linha}")
endif()

foreach(_so IN LISTS BIBLIOTECAS)
  get_filename_component(_nome ${_so} NAME)
  string(REGEX REPLACE "^.*\\.so\\." "" _nome "${_nome}")
  confere(${_so} "${_nome}")
endforeach()

# The npm package states its version in package.json: the same one.
if(EXISTS ${FONTES}/js/package.json)
  file(READ ${FONTES}/js/package.json _json)
  string(JSON _npm GET "${_json}" version)
  confere("js/package.json" "${_npm}")
endif()

# fiscolib-numero numbers its own releases, from 1.0 (last, for it changes
# the version compared): its header's version is its file name's and its
# pkg-config file's.
if(NUMERO)
  file(STRINGS ${FONTES}/include/fiscolib/numero.h _linha REGEX "^#define FISCOLIB_NUMERO_VERSION_STRING ")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _versao "${_linha}")
  get_filename_component(_nome ${NUMERO} NAME)
  string(REGEX REPLACE "^.*\\.so\\." "" _nome "${_nome}")
  confere(${NUMERO} "${_nome}")
  file(STRINGS ${CONSTRUCAO}/fiscolib-numero.pc _linha REGEX "^Version: ")
  string(REPLACE "Version: " "" _linha "${_linha}")
  confere(fiscolib-numero.pc "${_linha}")
endif()
