# plenvox_undecorated_def(INPUT OUTPUT): writes the module-definition file
# INPUT without the stdcall decoration of its export names (Name@N becomes
# Name, padded to keep the columns) and without its comments, which speak of
# that decoration: the file of an architecture with one calling convention.
# The names, ordinals and library name stay INPUT's, the one list of them.
function(plenvox_undecorated_def input output)
  file(STRINGS ${input} lines)
  get_filename_component(source ${input} NAME)
  string(CONCAT text
    "; Exports of Plenvox.dll: names, ordinals and the library's own name.\n"
    ";\n"
    "; One calling convention, no decoration: every name is the export's own.\n"
    "; The same list as the stdcall build's ${source}, made from it.\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*;")
      continue()
    elseif(line MATCHES "^([ \t]+[A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)([ \t].*)$")
      string(LENGTH "${CMAKE_MATCH_2}" width)
      string(REPEAT " " ${width} padding)
      set(line "${CMAKE_MATCH_1}${padding}${CMAKE_MATCH_3}")
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  # Written only when it changes, so that a configure run links nothing anew.
  set(old "")
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
