# SPDX-License-Identifier: MIT
# A library's exports and its version script agree name by name: every
# symbol the library exports is listed in the map, without a wildcard, in the
# node whose version it carries, and every name the map lists is exported. A
# wildcard would put a function added in a later release under an earlier
# node, where programs linked against the later release would not find it.
#
#   cmake -DBIBLIOTECA=lib.so -DMAPA=lib.map -DNM=nm -P mapa.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${MAPA} _texto)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" _texto "${_texto}")

# The nodes, in order: "NAME { global: a b; local: *; } PARENT;" or one
# without a name, "{ ... };", whose symbols carry no version.
set(_listados)
set(_erros "")
while(_texto MATCHES "^[ \t\r\n]*([A-Za-z0-9_.]*)[ \t\r\n]*{([^}]*)}[ \t\r\n]*[A-Za-z0-9_.]*[ \t\r\n]*;(.*)$")
  set(_no "${CMAKE_MATCH_1}")
  string(REPLACE ";" " " _corpo "${CMAKE_MATCH_2}")
  set(_texto "${CMAKE_MATCH_3}")
  # Only the names under global: count; local: * hides the rest.
  string(REGEX REPLACE "local:.*" "" _corpo "${_corpo}")
  string(REGEX REPLACE ".*global:" "" _corpo "${_corpo}")
  string(REGEX MATCHALL "[^ \t\r\n]+" _nomes "${_corpo}")
  foreach(_nome IN LISTS _nomes)
    if(_nome MATCHES "[*?[]|^extern$")
      string(APPEND _erros "${MAPA}: node '${_no}' exports by the pattern ${_nome}: list each name\n")
    elseif(DEFINED _versao_${_nome})
      string(APPEND _erros "${MAPA}: ${_nome} is listed twice\n")
    else()
      set(_versao_${_nome} "${_no}")
      list(APPEND _listados ${_nome})
    endif()
  endforeach()
endwhile()
if(NOT _texto MATCHES "^[ \t\r\n]*$")
  message(FATAL_ERROR "${MAPA}: cannot read the version script from here on:\n${_texto}")
endif()
if(NOT _listados)
  message(FATAL_ERROR "${_erros}${MAPA}: no name listed")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${BIBLIOTECA}
  OUTPUT_VARIABLE _saida RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BIBLIOTECA}")
endif()
string(REGEX MATCHALL "[^\n]+" _linhas "${_saida}")
set(_exportados)
foreach(_linha IN LISTS _linhas)
  # The nodes themselves appear as absolute symbols: no symbol of ours.
  if(_linha MATCHES "^[0-9a-fA-F]* +A ")
    continue()
  endif()
  if(NOT _linha MATCHES "^[0-9a-fA-F]* +[A-Za-z] ([^@ ]+)(@@?([^ ]*))?$")
    message(FATAL_ERROR "${BIBLIOTECA}: cannot read nm's line '${_linha}'")
  endif()
  set(_nome ${CMAKE_MATCH_1})
  set(_versao "${CMAKE_MATCH_3}")
  list(APPEND _exportados ${_nome})
  if(NOT DEFINED _versao_${_nome})
    string(APPEND _erros "${BIBLIOTECA} exports ${_nome}, which ${MAPA} does not list by name\n")
  elseif(NOT _versao_${_nome} STREQUAL _versao)
    string(APPEND _erros
      "${BIBLIOTECA} exports ${_nome} at version '${_versao}', ${MAPA} lists it in '${_versao_${_nome}}'\n")
  endif()
endforeach()
foreach(_nome IN LISTS _listados)
  if(NOT _nome IN_LIST _exportados)
    string(APPEND _erros "${MAPA} lists ${_nome}, which ${BIBLIOTECA} does not export\n")
  endif()
endforeach()
if(_erros)
  message(FATAL_ERROR "${_erros}")
endif()
list(LENGTH _exportados _n)
message(STATUS "${BIBLIOTECA}: ${_n} exports, each listed by name in its node of ${MAPA}")
