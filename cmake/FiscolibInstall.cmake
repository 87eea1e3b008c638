# SPDX-License-Identifier: MIT
# Install a CMake package and a pkg-config file for the shared libraries, so
# that C and C++ programs find and link them either way.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Three components, one per Debian package: the shared libraries
# (bibliotecas), what building against them takes (desenvolvimento), and the
# fiscolib command (ferramenta). Each shared library's own rules, in the first
# two, come with its set-up (fiscolib_biblioteca, library/CMakeLists.txt).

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
foreach(_biblioteca documento numero)
  if(TARGET fiscolib_${_biblioteca})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib-${_biblioteca}.pc.in
      ${PROJECT_BINARY_DIR}/fiscolib-${_biblioteca}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/fiscolib-${_biblioteca}.pc
      DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT desenvolvimento)
  endif()
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/FiscolibPacotes.cmake)
