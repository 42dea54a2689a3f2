# Checks the SDK zip as its users get it, in the directory WORK; NAME is the
# zip's name and top folder, plenvox-VERSION-win32 or plenvox-VERSION-win64.
#   CHECK=zip      CPACK, CONFIG: makes the zip into WORK afresh, checks its
#                  file list exactly and unpacks it into WORK/unpacked
#   CHECK=symbols  NM, DEF, PREFIX: the names Plenvox.lib defines are exactly
#                  PREFIX Name and __imp_ PREFIX Name of every export of the
#                  .def as it spells it (Name@N on 32-bit x86, where PREFIX is
#                  the underscore of C names; Name on x64, PREFIX empty)
#   CHECK=build    CC, SOURCE, LIB, EXE: builds SOURCE against the unpacked
#                  headers and import library LIB only, into the unpacked
#                  folder as EXE
#   cmake -DCHECK=... -DWORK=<dir> -DNAME=<name> ... -P sdk_zip.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/same_list.cmake)

set(unpacked ${WORK}/unpacked/${NAME})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "zip")
  file(REMOVE_RECURSE ${WORK})
  run(${CPACK} --config ${CONFIG} -B ${WORK})
  set(zip ${WORK}/${NAME}.zip)
  if(NOT EXISTS ${zip})
    message(FATAL_ERROR "cpack made no ${NAME}.zip:\n${output}")
  endif()

  run(${CMAKE_COMMAND} -E tar tf ${zip})
  string(STRIP "${output}" listing)
  string(REPLACE "\n" ";" listing "${listing}")
  list(SORT listing)
  set(wanted)
  foreach(file IN ITEMS Gainscope.exe LICENSE Plenvox.def Plenvox.dll Plenvox.h
                        Plenvox.lib README.txt RELEASE-NOTES.txt WaveObj.h libPlenvox.dll.a)
    list(APPEND wanted ${NAME}/${file})
  endforeach()
  list(SORT wanted)
  require_same_list("the files of ${NAME}.zip" listing wanted)

  file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${WORK}/unpacked)
  message(STATUS "${NAME}.zip holds exactly its 10 files")

elseif(CHECK STREQUAL "symbols")
  file(STRINGS ${DEF} exports REGEX "^[ \t]+[A-Za-z0-9_]+(@[0-9]+)?[ \t]+@[0-9]+")
  run(${NM} ${unpacked}/Plenvox.lib)
  # The names defined; nm lists the members' sections (.text, .idata$N) and
  # the import table's own parts as well, which every import library holds.
  string(REGEX MATCHALL "[0-9a-f]+ [TI] [A-Za-z_][A-Za-z0-9_]*(@[0-9]+)?\n" defined "${output}")
  set(wanted)
  foreach(line IN LISTS exports)
    string(REGEX MATCH "[A-Za-z0-9_]+(@[0-9]+)?" name "${line}")
    list(APPEND wanted "T ${PREFIX}${name}" "I __imp_${PREFIX}${name}")
  endforeach()
  set(found)
  foreach(line IN LISTS defined)
    string(REGEX REPLACE "^[0-9a-f]+ |\n$" "" line "${line}")
    if(NOT line MATCHES "^I (__IMPORT_DESCRIPTOR_Plenvox|__NULL_IMPORT_DESCRIPTOR|Plenvox_NULL_THUNK_DATA)$")
      list(APPEND found "${line}")
    endif()
  endforeach()
  list(SORT found)
  list(SORT wanted)
  require_same_list("the names Plenvox.lib defines" found wanted)
  list(LENGTH exports count)
  message(STATUS "Plenvox.lib defines the names of all ${count} exports")

elseif(CHECK STREQUAL "build")
  run(${CC} -std=c11 -Wall -Wextra -Werror -I${unpacked} ${SOURCE} ${unpacked}/${LIB}
      -o ${unpacked}/${EXE})

else()
  message(FATAL_ERROR "unknown CHECK \"${CHECK}\"")
endif()
