# SPDX-License-Identifier: MIT
# fiscolib_recurso_de_versao(<target> <file name> <description>): gives a
# Windows DLL or program a version resource with the project's version (the
# one include/fiscolib.h sets), so that Explorer and installers show it.
function(fiscolib_recurso_de_versao alvo arquivo descricao)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(_tipo ${alvo} TYPE)
  if(_tipo STREQUAL "EXECUTABLE")
    set(FISCOLIB_RC_TIPO VFT_APP)
  else()
    set(FISCOLIB_RC_TIPO VFT_DLL)
  endif()
  set(FISCOLIB_RC_ARQUIVO ${arquivo})
  set(FISCOLIB_RC_DESCRICAO ${descricao})
  get_filename_component(FISCOLIB_RC_NOME ${arquivo} NAME_WE)
  set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${alvo}-versao.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/versao.rc.in ${_rc} @ONLY)
  target_sources(${alvo} PRIVATE ${_rc})
endfunction()
