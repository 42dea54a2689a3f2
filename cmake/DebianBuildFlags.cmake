# Debian's compiler and linker flags, as dpkg-buildflags gives them to every
# package build, with all of its hardening (stack protector, _FORTIFY_SOURCE,
# PIE, full RELRO, bind-now): for the preset package, whose build is what the
# Debian packages ship and what its tests run on. CMake reads neither
# CPPFLAGS nor dpkg-buildflags itself, so the flags are asked for here.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(plenvox_debian_flags kind out)
  # From the source directory, so that its file prefix map names that
  # directory "." in the debugging information. _FORTIFY_SOURCE at level 3
  # (GCC 12) also checks copies whose sizes are known only at run time, the
  # only kind the library makes: at Debian's level 2 none of its calls is
  # checked.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "DEB_CPPFLAGS_MAINT_APPEND=-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3"
            ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

plenvox_debian_flags(CPPFLAGS _cppflags)
plenvox_debian_flags(CFLAGS _cflags)
plenvox_debian_flags(CXXFLAGS _cxxflags)
plenvox_debian_flags(LDFLAGS _ldflags)
string(APPEND CMAKE_C_FLAGS " ${_cppflags} ${_cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${_cppflags} ${_cxxflags}")
foreach(_kind EXE SHARED MODULE)
  string(APPEND CMAKE_${_kind}_LINKER_FLAGS " ${_ldflags}")
endforeach()
message(STATUS "Debian build flags: ${_cppflags} ${_cxxflags} ${_ldflags}")
