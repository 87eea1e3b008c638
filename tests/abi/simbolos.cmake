# SPDX-License-Identifier: MIT
# The dynamic symbol table defines exactly one symbol: the export.
execute_process(COMMAND ${NM} -D --defined-only ${BIBLIOTECA}
  OUTPUT_VARIABLE _saida RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm falhou em ${BIBLIOTECA}")
endif()
string(REGEX MATCHALL "[^\n]+" _linhas "${_saida}")
set(_nomes)
foreach(_linha IN LISTS _linhas)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" _nome "${_linha}")
  # The version node the linker adds for the version script is no symbol of ours.
  if(NOT _linha MATCHES " A ")
    list(APPEND _nomes ${_nome})
  endif()
endforeach()
if(NOT _nomes STREQUAL "ConsisteInscricaoEstadual")
  message(FATAL_ERROR "símbolos exportados: '${_nomes}', esperado só ConsisteInscricaoEstadual")
endif()
if(NOT _saida MATCHES " T ConsisteInscricaoEstadual")
  message(FATAL_ERROR "ConsisteInscricaoEstadual não é uma função exportada:\n${_saida}")
endif()
