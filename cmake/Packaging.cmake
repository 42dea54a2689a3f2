# Debian packages with CPack: `./dev package` (cpack in build/default) puts
# them into build/packages/. The library is split as Debian splits one:
#   libplenvox0      the shared library (component runtime)
#   libplenvox-dev   headers, development link, pkg-config file, CMake package
#   gainscope        the program with its desktop entry, icon and manual page
#   plenvox-tools    wavshape, the example program, with its manual page
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plenvox)
set(CPACK_PACKAGE_VENDOR "The Plenvox and Gainscope developers")
set(CPACK_PACKAGE_CONTACT "Plenvox developers <plenvox@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/packages)
# Debian's directories come from GNUInstallDirs for the prefix /usr (the
# preset package), e.g. the multiarch library directory.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development gainscope tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# wavshape finds the library of this build where dpkg-shlibdeps looks.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/engine)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Package name, section, dependencies on the other packages of the set
# (dpkg-shlibdeps adds the system's), and description of each component.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libplenvox0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A shlibs file gives programs built against the library their dependency;
# the ldconfig trigger updates the cache once per run of dpkg.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# A symbols file names every export of the version script with the version
# that brought it, so that a program needs no newer library than it uses.
# 0.50.0, the first packaged version, brought all of today's; an export added
# later gets its own version here.
file(READ ${PROJECT_SOURCE_DIR}/engine/plenvox.map map)
string(REGEX REPLACE ".*global:(.*)local:.*" "\\1" exports "${map}")
string(REGEX MATCHALL "[A-Za-z0-9_]+" exports "${exports}")
set(symbols "libplenvox.so.${PROJECT_VERSION_MAJOR} libplenvox0 #MINVER#\n")
string(APPEND symbols "* Build-Depends-Package: libplenvox-dev\n")
foreach(name IN LISTS exports)
  string(APPEND symbols " ${name}@Base 0.50.0\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/packaging/symbols "${symbols}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/debian/triggers ${PROJECT_BINARY_DIR}/packaging/symbols)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "library for RIFF WAVE files and soft limiting
Plenvox reads and writes the headers and sample blocks of RIFF WAVE files,
as 32-bit integers or floats, converts levels and shapes samples with
soft limiters, through 21 plain C functions.

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libplenvox-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "library for RIFF WAVE files - development files
Plenvox reads and writes the headers and sample blocks of RIFF WAVE files,
as 32-bit integers or floats, converts levels and shapes samples with
soft limiters, through 21 plain C functions.

This package holds the headers, the development link, the pkg-config file
and the CMake package.")

set(CPACK_DEBIAN_GAINSCOPE_PACKAGE_NAME gainscope)
set(CPACK_DEBIAN_GAINSCOPE_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_GAINSCOPE_DESCRIPTION "plots of soft-limiter transfer curves
Gainscope shows in one window the transfer curves of four soft limiters
for a boost and a limit factor, on linear or logarithmic axes.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME plenvox-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tools of the Plenvox library
wavshape passes every sample of a WAV file through a soft limiter with a
boost factor, the example program of the Plenvox library.")

# Every package's copyright and changelog in its documentation directory;
# outside the packages, `cmake --install` leaves them out.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(PACKAGE ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(changelog ${PROJECT_BINARY_DIR}/packaging/${PACKAGE}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${changelog} @ONLY)
  execute_process(COMMAND gzip -9nf ${changelog} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog}.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
