# Install rules of the Plenvox library: the shared library with its
# development symlink, the public headers, a pkg-config file and a CMake
# package. Included from the top-level CMakeLists.txt after the engine.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The same name in the tree as for an installed package's consumers.
add_library(Plenvox::plenvox ALIAS plenvox)

target_include_directories(plenvox PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/plenvox>)

install(TARGETS plenvox EXPORT PlenvoxTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/engine/Plenvox.h
  ${PROJECT_SOURCE_DIR}/engine/WaveObj.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/plenvox)

# CMake package.
set(PLENVOX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Plenvox)
install(EXPORT PlenvoxTargets
  NAMESPACE Plenvox::
  DESTINATION ${PLENVOX_CMAKE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/PlenvoxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PlenvoxConfig.cmake
  INSTALL_DESTINATION ${PLENVOX_CMAKE_DIR})
# The major version is the SONAME's: within it the interface stays.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/PlenvoxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/PlenvoxConfig.cmake
  ${PROJECT_BINARY_DIR}/PlenvoxConfigVersion.cmake
  DESTINATION ${PLENVOX_CMAKE_DIR})

# pkg-config file. With relative install directories the prefix is found
# from the file's own place, so an install with `cmake --install --prefix`
# into any directory gives a correct file.
set(PLENVOX_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(PLENVOX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  # The way up from the pkgconfig directory to the prefix, e.g. "../..".
  file(RELATIVE_PATH _pc_to_prefix "/prefix/${PLENVOX_PC_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" _pc_to_prefix "${_pc_to_prefix}")
  set(PLENVOX_PC_PREFIX "\${pcfiledir}/${_pc_to_prefix}")
endif()
foreach(_kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_kind}}")
    set(PLENVOX_PC_${_kind} "${CMAKE_INSTALL_${_kind}}")
  else()
    set(PLENVOX_PC_${_kind} "\${prefix}/${CMAKE_INSTALL_${_kind}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/plenvox.pc.in
  ${PROJECT_BINARY_DIR}/plenvox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/plenvox.pc DESTINATION ${PLENVOX_PC_DIR})
