# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix, runs the installed command from
# there, then builds and runs a small C program per library against it twice:
# through find_package and through pkg-config.
file(REMOVE_RECURSE ${TRABALHO})
set(_prefixo ${TRABALHO}/prefixo)

function(executa)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _saida ERROR_VARIABLE _saida)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "falhou: ${ARGN}\n${_saida}")
  endif()
endfunction()

executa(${CMAKE_COMMAND} --install ${CONSTRUCAO} --prefix ${_prefixo})

# The installed command runs from the scratch prefix as it is: it finds the
# libraries relative to itself.
# With it, its manual page and its bash completion.
if(EXISTS ${_prefixo}/bin/fiscolib)
  executa(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${_prefixo}/bin/fiscolib consiste 0100482300112 AC)
  foreach(_arquivo share/man/man1/fiscolib.1.gz share/bash-completion/completions/fiscolib)
    if(NOT EXISTS ${_prefixo}/${_arquivo})
      message(FATAL_ERROR "cmake --install does not install ${_arquivo}")
    endif()
  endforeach()
endif()

# find_package
executa(${CMAKE_COMMAND} -S ${FONTES}/tests/abi/consumidor -B ${TRABALHO}/cmake -G ${GERADOR}
        -DCMAKE_C_COMPILER=${COMPILADOR_C} -DCMAKE_PREFIX_PATH=${_prefixo})
executa(${CMAKE_COMMAND} --build ${TRABALHO}/cmake)
foreach(_programa consumidor consumidor_ie consumidor_ie_1_0 consumidor_documento consumidor_numero)
  executa(${TRABALHO}/cmake/${_programa})
endforeach()

# pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE _pc ${_prefixo}/fiscolib.pc)
get_filename_component(_dir_pc "${_pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${_dir_pc})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs fiscolib OUTPUT_VARIABLE _flags RESULT_VARIABLE _rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "pkg-config não encontrou fiscolib em ${_dir_pc}")
endif()
separate_arguments(_flags UNIX_COMMAND "${_flags}")
foreach(_f IN LISTS _flags)
  if(_f MATCHES "^-L(.*)")
    set(_libdir ${CMAKE_MATCH_1})
  endif()
endforeach()
executa(${COMPILADOR_C} ${FONTES}/tests/abi/consumidor/main.c ${_flags} -Wl,-rpath,${_libdir} -o ${TRABALHO}/pkgconfig)
executa(${TRABALHO}/pkgconfig)

# Each C library by its own pkg-config name.
foreach(_par fiscolib-ie:ie fiscolib-documento:documento fiscolib-numero:numero)
  string(REPLACE ":" ";" _par ${_par})
  list(GET _par 0 _pc)
  list(GET _par 1 _fonte)
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${_pc} OUTPUT_VARIABLE _flags RESULT_VARIABLE _rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "pkg-config não encontrou ${_pc} em ${_dir_pc}")
  endif()
  separate_arguments(_flags UNIX_COMMAND "${_flags}")
  executa(${COMPILADOR_C} ${FONTES}/tests/abi/consumidor/${_fonte}.c ${_flags} -Wl,-rpath,${_libdir}
          -o ${TRABALHO}/pkgconfig_${_fonte})
  executa(${TRABALHO}/pkgconfig_${_fonte})
endforeach()
