# Install the shared library, its header, a CMake package and a pkg-config
# file, so that C and C++ programs find and link it either way.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS Fiscolib EXPORT FiscolibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# fiscolib-ie, in the same package: fiscolib::ie.
install(TARGETS fiscolib_ie EXPORT FiscolibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/fiscolib/ie.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fiscolib)

set(_destino_cmake ${CMAKE_INSTALL_LIBDIR}/cmake/Fiscolib)
install(EXPORT FiscolibTargets NAMESPACE fiscolib:: DESTINATION ${_destino_cmake})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/FiscolibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/FiscolibConfig.cmake INSTALL_DESTINATION ${_destino_cmake})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FiscolibConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/FiscolibConfig.cmake ${PROJECT_BINARY_DIR}/FiscolibConfigVersion.cmake
  DESTINATION ${_destino_cmake})

file(RELATIVE_PATH FISCOLIB_PC_PARA_PREFIXO ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib.pc.in ${PROJECT_BINARY_DIR}/fiscolib.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/fiscolib-ie.pc.in ${PROJECT_BINARY_DIR}/fiscolib-ie.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fiscolib.pc ${PROJECT_BINARY_DIR}/fiscolib-ie.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
