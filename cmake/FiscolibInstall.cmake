# SPDX-License-Identifier: MIT
# Install the shared library, its header, a CMake package and a pkg-config
# file, so that C and C++ programs find and link it either way.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Three components, one per Debian package: the shared libraries
# (bibliotecas), what building against them takes (desenvolvimento), and the
# fiscolib command (ferramenta). A shared library is not executable.
set(FISCOLIB_PERMISSOES_BIBLIOTECA OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS Fiscolib EXPORT FiscolibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT bibliotecas NAMELINK_COMPONENT desenvolvimento
    PERMISSIONS ${FISCOLIB_PERMISSOES_BIBLIOTECA}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT desenvolvimento
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bibliotecas
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT desenvolvimento)

# fiscolib-ie, in the same package: fiscolib::ie, as in the build tree (1.0
# exported it as fiscolib::fiscolib_ie, which FiscolibConfig.cmake keeps).
set_target_properties(fiscolib_ie PROPERTIES EXPORT_NAME ie)
install(TARGETS fiscolib_ie EXPORT FiscolibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT bibliotecas NAMELINK_COMPONENT desenvolvimento
    PERMISSIONS ${FISCOLIB_PERMISSOES_BIBLIOTECA}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT desenvolvimento
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bibliotecas)
install(FILES ${PROJECT_SOURCE_DIR}/include/fiscolib/ie.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fiscolib
  COMPONENT desenvolvimento)

# fiscolib-documento (CNPJ and CPF), in the same package: fiscolib::documento.
if(TARGET fiscolib_documento)
  set_target_properties(fiscolib_documento PROPERTIES EXPORT_NAME documento)
  install(TARGETS fiscolib_documento EXPORT FiscolibTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT bibliotecas NAMELINK_COMPONENT desenvolvimento
      PERMISSIONS ${FISCOLIB_PERMISSOES_BIBLIOTECA}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT desenvolvimento
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bibliotecas)
  install(FILES ${PROJECT_SOURCE_DIR}/include/fiscolib/documento.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fiscolib
    COMPONENT desenvolvimento)
endif()

set(_destino_cmake ${CMAKE_INSTALL_LIBDIR}/cmake/Fiscolib)
install(EXPORT FiscolibTargets NAMESPACE fiscolib:: DESTINATION ${_destino_cmake} COMPONENT desenvolvimento)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/FiscolibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/FiscolibConfig.cmake INSTALL_DESTINATION ${_destino_cmake})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FiscolibConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/FiscolibConfig.cmake ${PROJECT_BINARY_DIR}/FiscolibConfigVersion.cmake
  DESTINATION ${_destino_cmake} COMPONENT desenvolvimento)

file(RELATIVE_PATH FISCOLIB_PC_PARA_PREFIXO ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib.pc.in ${PROJECT_BINARY_DIR}/fiscolib.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib-ie.pc.in ${PROJECT_BINARY_DIR}/fiscolib-ie.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fiscolib.pc ${PROJECT_BINARY_DIR}/fiscolib-ie.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT desenvolvimento)
if(TARGET fiscolib_documento)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib-documento.pc.in ${PROJECT_BINARY_DIR}/fiscolib-documento.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/fiscolib-documento.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT desenvolvimento)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/FiscolibPacotes.cmake)
