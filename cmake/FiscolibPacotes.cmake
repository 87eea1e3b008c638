# SPDX-License-Identifier: MIT
# What a user installs besides the libraries (the command's manual page and
# bash completion, the documents every Debian package carries), and the
# packages themselves, made by CPack from the same install rules:
#   cmake --build --preset release --target package   .deb files on Linux
#   cmake --build --preset mingw64 --target package    a zip on Windows
include(GNUInstallDirs)

# The version's date: the heading of its entry in CHANGELOG.md, which must be
# the first one, so that no version ships without saying what it changed.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _mudancas ENCODING UTF-8)
set(_versoes)
foreach(_linha IN LISTS _mudancas)
  if(_linha MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    list(APPEND _versoes ${CMAKE_MATCH_1})
    if(NOT DEFINED FISCOLIB_DATA_VERSAO)
      set(FISCOLIB_DATA_VERSAO ${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4})
      set(_ano ${CMAKE_MATCH_2})
      math(EXPR _mes "1${CMAKE_MATCH_3} - 100")
      math(EXPR _dia "1${CMAKE_MATCH_4} - 100")
    endif()
  endif()
endforeach()
list(GET _versoes 0 _ultima)
if(NOT _ultima STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the first entry is ${_ultima}, the version in include/fiscolib.h is "
    "${PROJECT_VERSION}: add a \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" entry saying what it changes")
endif()

# One version for everything shipped: fiscolib-ie's header carries the same.
if(DEFINED FISCOLIB_IE_VERSION AND NOT FISCOLIB_IE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "include/fiscolib/ie.h says version ${FISCOLIB_IE_VERSION}, include/fiscolib.h "
    "${PROJECT_VERSION}: the two libraries ship together, at one version")
endif()

# The Debian packages' Maintainer (and the changelog's signature). The
# project's name with a placeholder address (example.org is reserved for
# examples): a distributor building the packages sets a real one,
#   cmake --preset release -DFISCOLIB_MANTENEDOR="Name <address>"
set(FISCOLIB_MANTENEDOR "Fiscolib developers <fiscolib@example.org>" CACHE STRING
  "Maintainer of the Debian packages, Name <address> (the default address is a placeholder)")

# The command's component, when the command is built.
set(_componentes bibliotecas desenvolvimento)
if(TARGET fiscolib_cli)
  list(APPEND _componentes ferramenta)
endif()

if(NOT WIN32 AND TARGET fiscolib_cli)
  # The manual page, compressed as Debian ships them (gzip -9n: no name, no
  # time stamp, so that two builds give the same bytes).
  set(_manual ${PROJECT_BINARY_DIR}/man/fiscolib.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/fiscolib.1.in ${_manual} @ONLY)
  add_custom_command(OUTPUT ${_manual}.gz
    COMMAND gzip -9nkf ${_manual}
    DEPENDS ${_manual}
    COMMENT "Compressing the manual page")
  add_custom_target(fiscolib_manual ALL DEPENDS ${_manual}.gz)
  install(FILES ${_manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ferramenta)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/fiscolib.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME fiscolib COMPONENT ferramenta)
endif()

if(NOT WIN32)

  # The changelog in Debian's format, written from CHANGELOG.md: each version's
  # items, its date as the entry's date.
  set(_changelog "")
  set(_dias_semana Sun Mon Tue Wed Thu Fri Sat)
  set(_meses Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(_entrada "")
  macro(_fecha_entrada)
    if(_entrada)
      string(APPEND _changelog "${_entrada}\n -- ${FISCOLIB_MANTENEDOR}  ${_data_deb}\n\n")
    endif()
  endmacro()
  foreach(_linha IN LISTS _mudancas)
    if(_linha MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
      _fecha_entrada()
      set(_v ${CMAKE_MATCH_1})
      set(_a ${CMAKE_MATCH_2})
      math(EXPR _m "1${CMAKE_MATCH_3} - 100")
      math(EXPR _d "1${CMAKE_MATCH_4} - 100")
      # The day of the week (0 Sunday), by Sakamoto's method.
      set(_t 0 3 2 5 0 3 5 1 4 6 2 4)
      math(EXPR _i "${_m} - 1")
      list(GET _t ${_i} _tm)
      set(_aa ${_a})
      if(_m LESS 3)
        math(EXPR _aa "${_a} - 1")
      endif()
      math(EXPR _ds "(${_aa} + ${_aa} / 4 - ${_aa} / 100 + ${_aa} / 400 + ${_tm} + ${_d}) % 7")
      list(GET _dias_semana ${_ds} _nome_dia)
      list(GET _meses ${_i} _nome_mes)
      if(_d LESS 10)
        set(_d 0${_d})
      endif()
      set(_data_deb "${_nome_dia}, ${_d} ${_nome_mes} ${_a} 00:00:00 +0000")
      set(_entrada "fiscolib (${_v}) unstable; urgency=medium\n\n")
    elseif(_entrada AND _linha MATCHES "^- (.*)")
      string(APPEND _entrada "  * ${CMAKE_MATCH_1}\n")
    elseif(_entrada AND _linha MATCHES "^  (.*)")
      string(APPEND _entrada "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  _fecha_entrada()
  set(_doc ${PROJECT_BINARY_DIR}/doc)
  file(CONFIGURE OUTPUT ${_doc}/changelog CONTENT "${_changelog}" @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  add_custom_command(OUTPUT ${_doc}/changelog.gz
    COMMAND gzip -9nkf ${_doc}/changelog
    DEPENDS ${_doc}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(fiscolib_changelog ALL DEPENDS ${_doc}/changelog.gz)
endif()

# Package names: the runtime package after the soname's major version, as
# Debian names library packages.
set(FISCOLIB_PACOTE_bibliotecas libfiscolib${PROJECT_VERSION_MAJOR})
set(FISCOLIB_PACOTE_desenvolvimento libfiscolib-dev)
set(FISCOLIB_PACOTE_ferramenta fiscolib)
if(NOT WIN32)
  # Each package's copyright (DEP-5): MIT; the command's also names CLI11,
  # which is compiled into it.
  set(_copyright ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
  file(READ ${_copyright} _texto_copyright)
  file(READ ${PROJECT_SOURCE_DIR}/cmake/debian/copyright-cli11 _texto_cli11)
  file(CONFIGURE OUTPUT ${_doc}/ferramenta/copyright CONTENT "${_texto_copyright}${_texto_cli11}" @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_copyright} ${PROJECT_SOURCE_DIR}/cmake/debian/copyright-cli11)
  foreach(_componente IN LISTS _componentes)
    if(_componente STREQUAL "ferramenta")
      set(_copyright_componente ${_doc}/ferramenta/copyright)
    else()
      set(_copyright_componente ${_copyright})
    endif()
    install(FILES ${_copyright_componente} ${_doc}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${FISCOLIB_PACOTE_${_componente}} COMPONENT ${_componente})
  endforeach()
endif()

set(CPACK_PACKAGE_NAME fiscolib)
set(CPACK_PACKAGE_VENDOR "Fiscolib")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FISCOLIB_MANTENEDOR})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL ${_componentes})

if(WIN32)
  # One zip per width: fiscolib-<version>-win32.zip, fiscolib-<version>-win64.zip,
  # with the DLLs (and the command) in bin\, the headers, the import
  # libraries and a LEIA-ME.txt in Windows line ends.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Validação de inscrições estaduais brasileiras")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(FISCOLIB_LARGURA 32)
    set(FISCOLIB_LEIA_ME_32 "\n                        Convenção de chamada __stdcall (WINAPI);\n                        exportada pelo nome e pelo ordinal 1.")
  else()
    set(FISCOLIB_LARGURA 64)
    set(FISCOLIB_LEIA_ME_32 "")
  endif()
  set(FISCOLIB_LEIA_ME_EXE "")
  if(TARGET fiscolib_cli)
    # The DLLs of ours it loads: the shared libraries it links.
    set(_dlls)
    get_target_property(_ligadas fiscolib_cli LINK_LIBRARIES)
    foreach(_ligada IN LISTS _ligadas)
      if(TARGET ${_ligada})
        get_target_property(_real ${_ligada} ALIASED_TARGET)
        if(NOT _real)
          set(_real ${_ligada})
        endif()
        get_target_property(_tipo ${_real} TYPE)
        if(_tipo STREQUAL "SHARED_LIBRARY")
          get_target_property(_nome ${_real} OUTPUT_NAME)
          list(APPEND _dlls ${_nome}.dll)
        endif()
      endif()
    endforeach()
    list(POP_BACK _dlls _ultima)
    if(_dlls)
      list(JOIN _dlls ", " _dlls)
      set(_dlls "${_dlls} e ${_ultima}")
    else()
      set(_dlls "${_ultima}")
    endif()
    set(FISCOLIB_LEIA_ME_EXE "  bin\\fiscolib.exe      O comando: fiscolib consiste 0100482300112 AC,\n                        fiscolib --help para os demais comandos. Precisa\n                        de ${_dlls}\n                        na mesma pasta.\n")
  endif()
  # Twice: the second pass gives the lines the substitutions brought CR LF too.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/LEIA-ME.txt.in ${PROJECT_BINARY_DIR}/LEIA-ME.txt.lf @ONLY)
  configure_file(${PROJECT_BINARY_DIR}/LEIA-ME.txt.lf ${PROJECT_BINARY_DIR}/LEIA-ME.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/LEIA-ME.txt DESTINATION . COMPONENT bibliotecas)
  # The licence beside it, and what of others the zip carries: the compilers'
  # run-times inside every DLL and program, CLI11 inside the command.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(FISCOLIB_TERCEIROS_CLI11 "")
  if(TARGET fiscolib_cli)
    file(READ ${PROJECT_SOURCE_DIR}/cmake/windows/THIRD-PARTY-CLI11.txt FISCOLIB_TERCEIROS_CLI11)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/THIRD-PARTY.txt.in ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt.lf @ONLY)
  configure_file(${PROJECT_BINARY_DIR}/THIRD-PARTY.txt.lf ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt DESTINATION .
    COMPONENT bibliotecas)
  set(CPACK_PACKAGE_FILE_NAME fiscolib-${PROJECT_VERSION}-win${FISCOLIB_LARGURA})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  # Each package's description begins with its own summary line.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The three come from one source, whose name the changelog's entries carry.
  set(CPACK_DEBIAN_PACKAGE_SOURCE fiscolib)
  # Dependencies on the C and C++ run-times from dpkg-shlibdeps; on each other
  # from the components', at this exact version.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_COMPONENT_DESENVOLVIMENTO_DEPENDS bibliotecas)
  set(CPACK_COMPONENT_FERRAMENTA_DEPENDS bibliotecas)
  # dpkg-shlibdeps finds the command's libraries in the build tree; the
  # dependency on their package is the component's.
  get_target_property(_dir_fiscolib Fiscolib BINARY_DIR)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${_dir_fiscolib})
  if(TARGET fiscolib_ie)
    get_target_property(_dir_ie fiscolib_ie BINARY_DIR)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${_dir_ie})
  endif()

  set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_NAME ${FISCOLIB_PACOTE_bibliotecas})
  set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_SECTION libs)
  # A shlibs file, for the packages built against these libraries, and the
  # ldconfig trigger. (CPack also writes postinst and postrm that call
  # ldconfig; the trigger is what Debian asks for.)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_BIBLIOTECAS_DESCRIPTION
    "validation of Brazilian state tax registrations - libraries
Fiscolib answers whether a Brazilian state tax registration number
(inscricao estadual) is valid for a state, for all 27 federative units.
.
This package holds the shared libraries: libFiscolib, whose one function
ConsisteInscricaoEstadual programs load and call; libfiscolib-numero, a C
interface for every kind of number (state registrations, CNPJ, CPF and
PIS/PASEP/NIT) with today's rules, the reason for every verdict, masks and
a generator; libfiscolib-ie, the same for state registrations alone; and
libfiscolib-documento, the same for CNPJ and CPF numbers.")

  set(CPACK_DEBIAN_DESENVOLVIMENTO_PACKAGE_NAME ${FISCOLIB_PACOTE_desenvolvimento})
  set(CPACK_DEBIAN_DESENVOLVIMENTO_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DESENVOLVIMENTO_DESCRIPTION
    "validation of Brazilian state tax registrations - development files
Fiscolib answers whether a Brazilian state tax registration number
(inscricao estadual) is valid for a state, for all 27 federative units.
.
This package holds what building a C or C++ program against Fiscolib
takes: the headers, the links to the shared libraries, the CMake package
(find_package(Fiscolib)) and the pkg-config files.")

  set(CPACK_DEBIAN_FERRAMENTA_PACKAGE_NAME ${FISCOLIB_PACOTE_ferramenta})
  set(CPACK_DEBIAN_FERRAMENTA_PACKAGE_SECTION utils)
  # The completion it installs is read by bash-completion.
  set(CPACK_DEBIAN_FERRAMENTA_PACKAGE_RECOMMENDS bash-completion)
  set(CPACK_DEBIAN_FERRAMENTA_DESCRIPTION
    "validate Brazilian state tax registrations from the command line
Fiscolib answers whether a Brazilian state tax registration number
(inscricao estadual) is valid for a state, for all 27 federative units.
.
This package holds the fiscolib command: it validates one number, with
the reason for its verdict, or whole CSV files in order and across
threads; writes numbers in their state's mask; generates valid numbers;
lists each state's forms; and prints the reference tables of fiscal
codes. With its manual page and bash completion.")
endif()

include(CPack)
