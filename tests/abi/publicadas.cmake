# SPDX-License-Identifier: MIT
# A library's exports are the ones its releases published (publicadas.txt):
# each name at the node it was released in, none gone, none moved, and no
# name in a node without its line there. The version script can change with
# the library and still agree with it (mapa.cmake); a caller linked against
# a release cannot: this is what holds fiscolib-ie and fiscolib-documento to
# 1.1 while they are rebuilt over fiscolib-numero.
#
#   cmake -DBIBLIOTECA=lib.so -DNOME=fiscolib-ie -DPUBLICADAS=publicadas.txt -DNM=nm -P publicadas.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${PUBLICADAS} _linhas ENCODING UTF-8)
set(_esperados)
foreach(_linha IN LISTS _linhas)
  if(_linha MATCHES "^#" OR _linha STREQUAL "")
    continue()
  endif()
  if(NOT _linha MATCHES "^([^\t]+)\t([A-Za-z0-9_.]+)\t([A-Za-z0-9_]+)$")
    message(FATAL_ERROR "${PUBLICADAS}: cannot read the line '${_linha}'")
  endif()
  if(CMAKE_MATCH_1 STREQUAL NOME)
    list(APPEND _esperados "${CMAKE_MATCH_3}@${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT _esperados)
  message(FATAL_ERROR "${PUBLICADAS} has no line for ${NOME}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${BIBLIOTECA} OUTPUT_VARIABLE _saida RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BIBLIOTECA}")
endif()
string(REGEX MATCHALL "[^\n]+" _linhas "${_saida}")
set(_exportados)
foreach(_linha IN LISTS _linhas)
  # The nodes themselves, as absolute symbols.
  if(_linha MATCHES "^[0-9a-fA-F]* +A ")
    continue()
  endif()
  if(NOT _linha MATCHES "^[0-9a-fA-F]* +[A-Za-z] ([^@ ]+)(@@?([^ ]*))?$")
    message(FATAL_ERROR "${BIBLIOTECA}: cannot read nm's line '${_linha}'")
  endif()
  list(APPEND _exportados "${CMAKE_MATCH_1}@${CMAKE_MATCH_3}")
endforeach()

set(_erros "")
foreach(_s IN LISTS _exportados)
  if(NOT _s IN_LIST _esperados)
    string(APPEND _erros "${BIBLIOTECA} exports ${_s}, which no release of ${NOME} has: a new name goes in a "
      "new node, with its line in ${PUBLICADAS}\n")
  endif()
endforeach()
foreach(_s IN LISTS _esperados)
  if(NOT _s IN_LIST _exportados)
    string(APPEND _erros "${NOME} released ${_s}, which ${BIBLIOTECA} does not export there\n")
  endif()
endforeach()
if(_erros)
  message(FATAL_ERROR "${_erros}")
endif()
list(LENGTH _exportados _n)
message(STATUS "${BIBLIOTECA}: the ${_n} names its releases exported, each at its node")
