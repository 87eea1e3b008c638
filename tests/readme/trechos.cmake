# SPDX-License-Identifier: MIT
# The C snippets of the README and of docs/*.md, taken out exactly as printed: every ```c block
# becomes a file of its own in DESTINO, trecho-NN.c, or trecho-NN-windows.c
# when it includes <windows.h> (those are built with mingw and run under wine
# by scripts/ci/windows.sh).
#
# With COMPILADOR set, each of the others is then compiled on its own, with
# the warnings as errors; a snippet that defines main is linked against the
# built libraries (BIBLIOTECAS: library files, separated by |), run, and must exit 0.
#
#   cmake -DREADME=README.md -DDESTINO=dir [-DCOMPILADOR=cc -DINCLUDES=dirs
#         -DBIBLIOTECAS=files] -P trechos.cmake
cmake_minimum_required(VERSION 3.25)

# Read as one string, never as a list: C is full of semicolons. The README
# and every page of docs/ beside it, in that order.
file(READ ${README} _resto)
string(PREPEND _resto "\n")
get_filename_component(_raiz ${README} ABSOLUTE)
get_filename_component(_raiz ${_raiz} DIRECTORY)
file(GLOB _paginas ${_raiz}/docs/*.md)
list(SORT _paginas)
foreach(_pagina IN LISTS _paginas)
  file(READ ${_pagina} _texto)
  string(APPEND _resto "\n${_texto}")
endforeach()
file(REMOVE_RECURSE ${DESTINO})
file(MAKE_DIRECTORY ${DESTINO})

set(_n 0)
set(_trechos)
while(TRUE)
  string(FIND "${_resto}" "\n```c\n" _inicio)
  if(_inicio EQUAL -1)
    break()
  endif()
  math(EXPR _inicio "${_inicio} + 6")
  string(SUBSTRING "${_resto}" ${_inicio} -1 _resto)
  string(FIND "${_resto}" "\n```" _fim)
  if(_fim EQUAL -1)
    message(FATAL_ERROR "${README}: a ```c block is not closed")
  endif()
  math(EXPR _fim "${_fim} + 1")
  string(SUBSTRING "${_resto}" 0 ${_fim} _texto)
  string(SUBSTRING "${_resto}" ${_fim} -1 _resto)
  math(EXPR _n "${_n} + 1")
  if(_n LESS 10)
    set(_nome trecho-0${_n})
  else()
    set(_nome trecho-${_n})
  endif()
  if(_texto MATCHES "#include <windows.h>")
    string(APPEND _nome -windows)
  endif()
  file(WRITE ${DESTINO}/${_nome}.c "${_texto}")
  list(APPEND _trechos ${_nome})
endwhile()
if(_n EQUAL 0)
  message(FATAL_ERROR "${README}: no ```c block found")
endif()
message(STATUS "${_n} C snippets in ${README}: ${_trechos}")

if(NOT COMPILADOR)
  return()
endif()

set(_opcoes -std=c11 -Wall -Wextra -Werror)
foreach(_dir IN LISTS INCLUDES)
  list(APPEND _opcoes -I${_dir})
endforeach()
set(_ligacao)
string(REPLACE "|" ";" BIBLIOTECAS "${BIBLIOTECAS}")
foreach(_biblioteca IN LISTS BIBLIOTECAS)
  get_filename_component(_dir ${_biblioteca} DIRECTORY)
  list(APPEND _ligacao ${_biblioteca} -Wl,-rpath,${_dir})
endforeach()

set(_executados 0)
foreach(_nome IN LISTS _trechos)
  if(_nome MATCHES "-windows$")
    continue()
  endif()
  set(_fonte ${DESTINO}/${_nome}.c)
  file(READ ${_fonte} _texto)
  if(_texto MATCHES "int main\\(")
    execute_process(COMMAND ${COMPILADOR} ${_opcoes} ${_fonte} ${_ligacao} -o ${DESTINO}/${_nome}
      RESULT_VARIABLE _rc OUTPUT_VARIABLE _saida ERROR_VARIABLE _saida)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "README.md's snippet ${_nome}.c does not build:\n${_texto}\n${_saida}")
    endif()
    execute_process(COMMAND ${DESTINO}/${_nome} RESULT_VARIABLE _rc OUTPUT_VARIABLE _saida ERROR_VARIABLE _saida
      TIMEOUT 30)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "README.md's snippet ${_nome}.c exits with ${_rc}:\n${_texto}\n${_saida}")
    endif()
    message(STATUS "${_nome}.c: built and run: ${_saida}")
    math(EXPR _executados "${_executados} + 1")
  else()
    execute_process(COMMAND ${COMPILADOR} ${_opcoes} -c ${_fonte} -o ${DESTINO}/${_nome}.o
      RESULT_VARIABLE _rc OUTPUT_VARIABLE _saida ERROR_VARIABLE _saida)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "README.md's snippet ${_nome}.c does not compile:\n${_texto}\n${_saida}")
    endif()
    message(STATUS "${_nome}.c: compiled")
  endif()
endforeach()
if(_executados EQUAL 0)
  message(FATAL_ERROR "README.md: no C snippet with a main to run")
endif()
