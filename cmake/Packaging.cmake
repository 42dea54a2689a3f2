# Debian packages with CPack: `./dev package` (cpack in build/default) puts
# them into build/packages/. The library is split as Debian splits one:
#   libplenvox0      the shared library (component runtime)
#   libplenvox-dev   headers, development link, pkg-config file, CMake package,
#                    the API manual
#   gainscope        the program with its desktop entry, icon and manual page
#   plenvox-tools    wavshape, the example program, with its manual page
# and a -dbgsym package of each that holds programs or libraries. The
# Homepage field is the project's HOMEPAGE_URL.
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plenvox)
set(CPACK_PACKAGE_VENDOR "The Plenvox and Gainscope developers")
set(CPACK_PACKAGE_CONTACT "Plenvox developers <devel@plenvox.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/packages)
# Debian's directories come from GNUInstallDirs for the prefix /usr (the
# preset package), e.g. the multiarch library directory. The install runs
# with that prefix and the staging directory as DESTDIR, so that what is
# written at install time (plenvox.pc) names the prefix alone.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SET_DESTDIR ON)
# The debugging information goes into the -dbgsym packages, which CPack
# splits off the unstripped programs and library (stripping them itself).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# What CPack 3.25 cannot write itself, added to the packages it made.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/fixup_packages.cmake)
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
# The library and its development files are in the multiarch directories.
set(CPACK_PLENVOX_MULTIARCH_SAME libplenvox0 libplenvox-dev)
# A shlibs file gives programs built against the library their dependency,
# and the ldconfig trigger updates the cache once per run of dpkg. Both are
# shipped as they are; the maintainer scripts that CPack adds to call
# ldconfig are taken out again by fixup_packages.cmake.
set(PLENVOX_LIBRARY_DEPENDENCY "libplenvox0 (>= 0.50.0)")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/shlibs
  "libplenvox ${PROJECT_VERSION_MAJOR} ${PLENVOX_LIBRARY_DEPENDENCY}\n")
# A symbols file names every export of the version script with the version
# that brought it, so that a program needs no newer library than it uses.
# 0.50.0, the first packaged version, brought all of today's; an export added
# later gets its own version here, and the shlibs dependency above that one.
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
  ${PROJECT_SOURCE_DIR}/packaging/debian/triggers ${PROJECT_BINARY_DIR}/packaging/shlibs
  ${PROJECT_BINARY_DIR}/packaging/symbols)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "library for RIFF WAVE files and soft limiting
Plenvox reads and writes the headers and sample blocks of RIFF WAVE files,
as 32-bit integers or floats, converts levels and shapes samples with
soft limiters, through 21 plain C functions.

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libplenvox-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS pkg-config)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "library for RIFF WAVE files - development files
Plenvox reads and writes the headers and sample blocks of RIFF WAVE files,
as 32-bit integers or floats, converts levels and shapes samples with
soft limiters, through 21 plain C functions.

This package holds the headers, the development link, the pkg-config file,
the CMake package and the manual: plenvox(3), a page for every function,
and an HTML reference.")

set(CPACK_DEBIAN_GAINSCOPE_PACKAGE_NAME gainscope)
set(CPACK_DEBIAN_GAINSCOPE_PACKAGE_SECTION sound)
# The window is laid out for Liberation Sans; other faces are wider and clip
# its fixed-size texts.
set(CPACK_DEBIAN_GAINSCOPE_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_COMPONENT_GAINSCOPE_DESCRIPTION "plots of soft-limiter transfer curves
Gainscope shows in one window the transfer curves of four soft limiters
for a boost and a limit factor, on linear or logarithmic axes.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME plenvox-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION sound)
# The dependency the shlibs file gives every program built against the
# library (dpkg-shlibdeps, which CPack runs, does not read it from the build).
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${PLENVOX_LIBRARY_DEPENDENCY}")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tools of the Plenvox library
wavshape passes every sample of a WAV file through a soft limiter with a
boost factor, the example program of the Plenvox library.")

# Every package's copyright and changelog (from CHANGELOG.md) in its
# documentation directory; outside the packages, `cmake --install` leaves
# them out.
set(copyright ${PROJECT_BINARY_DIR}/packaging/copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${copyright} @ONLY)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(PACKAGE ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(changelog ${PROJECT_BINARY_DIR}/packaging/${PACKAGE}/changelog)
  plenvox_debian_changelog(${PACKAGE} "${CPACK_PACKAGE_CONTACT}" ${changelog})
  install(FILES ${copyright} ${changelog}.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
