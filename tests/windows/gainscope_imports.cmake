# Checks that Gainscope.exe imports exactly the system DLLs of its window and
# runtime, of its accessible objects (oleacc, ole32, oleaut32) and of its
# save dialogs (comdlg32): the compiler's runtime is linked in, no Qt, no
# Plenvox.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<Gainscope.exe> -P gainscope_imports.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/same_list.cmake)

set(wanted comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll oleaut32.dll user32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${status}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
string(REPLACE "DLL Name: " "" imports "${imports}")
string(TOLOWER "${imports}" imports)
list(SORT imports)
require_same_list("imports of ${PROGRAM}" imports wanted)
