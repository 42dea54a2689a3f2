# Checks Plenvox.dll as objdump -p prints it. CHECK=exports: the library's
# name, ordinal base 1, no forwarders and exactly these 21 names at these
# ordinals.
# CHECK=imports: the DLLs it imports are the system's own.
#   cmake -DCHECK=exports|imports -DOBJDUMP=<objdump> -DLIBRARY=<Plenvox.dll> -P pe_tables.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/same_list.cmake)

set(expected
  1 ProcessSampleBlock  2 GetValueRange     3 ArTanH           4 TanH
  5 dB1                 6 dB                7 Sign             8 WriteFloatBlock
  9 WriteIntBlock      10 Float2IntBlock   11 Int2FloatBlock  12 ReadFloatBlock
 13 ReadIntBlock       14 WriteWaveHeader  15 ReadWaveHeader  16 CreateSampleFile
 17 OpenSampleFile     18 GetFilePointer   19 MoveFilePointer 20 ResetFilePointer
 21 GetEngineVersion)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
  OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed: ${status}")
endif()

if(CHECK STREQUAL "imports")
  # The compiler's runtime is linked in: no libgcc, libstdc++ or winpthread DLL.
  set(system_dlls kernel32.dll msvcrt.dll)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "no imports found in ${LIBRARY}")
  endif()
  foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${LIBRARY} imports ${dll}, which is not a system DLL")
    endif()
  endforeach()
  string(REPLACE "DLL Name: " "" imports "${imports}")
  message(STATUS "imports ${imports}")
  return()
endif()

if(NOT dump MATCHES "\nName[ \t]+[0-9a-f]+ ([^\n]+)\n" OR NOT CMAKE_MATCH_1 STREQUAL "Plenvox.dll")
  message(FATAL_ERROR "library name is \"${CMAKE_MATCH_1}\", not \"Plenvox.dll\"")
endif()
if(NOT dump MATCHES "\nOrdinal Base[ \t]+([0-9]+)\n" OR NOT CMAKE_MATCH_1 EQUAL 1)
  message(FATAL_ERROR "ordinal base is \"${CMAKE_MATCH_1}\", not 1")
endif()

# Every export is code of this DLL, none forwards to another DLL's function:
# objdump marks each "Export RVA", a forwarder "Forwarder RVA".
if(dump MATCHES "Forwarder RVA")
  message(FATAL_ERROR "${LIBRARY} forwards an export to another DLL")
endif()

# "[Ordinal/Name Pointer] Table" lists "[ index] name", the index counting
# from the ordinal base.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "no named exports in ${LIBRARY}")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
set(found)
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${row}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + 1")
  list(APPEND found "${ordinal} ${CMAKE_MATCH_2}")
endforeach()
list(SORT found COMPARE NATURAL)

set(wanted)
while(expected)
  list(POP_FRONT expected ordinal name)
  list(APPEND wanted "${ordinal} ${name}")
endwhile()

require_same_list("the exports" found wanted)
list(LENGTH found count)
message(STATUS "${count} exports at their ordinals in Plenvox.dll")
