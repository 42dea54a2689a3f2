# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): what
# CPack 3.25, Debian 12's, cannot say of a package, put into the package it
# made, which is then built again with dpkg-deb:
# - Multi-Arch: same for the packages of CPACK_PLENVOX_MULTIARCH_SAME (CPack
#   writes no such field);
# - no maintainer scripts calling ldconfig, which CPack adds to every package
#   with a library in /usr/lib: the library's trigger updates the cache, and
#   without a postrm a removed package leaves nothing behind to purge;
# - the -dbgsym packages' md5sums with paths inside the package (CPack writes
#   its staging paths), and their documentation directory as the symlink to
#   their package's, as Debian's debug packages have it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${error}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file ${deb} NAME)
  string(REGEX REPLACE "_.*" "" package ${file})
  set(root ${CPACK_TOPLEVEL_DIRECTORY}/fixup/${package})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  run(dpkg-deb -R ${deb} ${root})
  set(control ${root}/DEBIAN/control)
  file(READ ${control} fields)

  string(REGEX REPLACE "-dbgsym$" "" owner ${package})
  if(owner IN_LIST CPACK_PLENVOX_MULTIARCH_SAME)
    # Field lines start after a newline, the first one after this one.
    string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: same\n" fields "\n${fields}")
    string(SUBSTRING "${fields}" 1 -1 fields)
  endif()
  foreach(script postinst postrm)
    if(EXISTS ${root}/DEBIAN/${script})
      file(READ ${root}/DEBIAN/${script} text)
      string(REGEX REPLACE "#[^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]"
        "" rest "${text}")
      if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${file}: ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE ${root}/DEBIAN/${script})
    endif()
  endforeach()
  if(NOT owner STREQUAL package)
    file(READ ${root}/DEBIAN/md5sums sums)
    string(REGEX REPLACE "  [^\n]*/(usr/lib/debug/)" "  \\1" sums "${sums}")
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${owner} ${root}/usr/share/doc/${package} SYMBOLIC)
  endif()

  file(WRITE ${control} "${fields}")
  run(dpkg-deb --root-owner-group -b ${root} ${deb})
  file(REMOVE_RECURSE ${root})
endforeach()
