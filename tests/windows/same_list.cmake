# require_same_list(WHAT FOUND_VAR WANTED_VAR): fails the script, listing
# both, unless the lists in the variables FOUND_VAR and WANTED_VAR hold the
# same items in the same order.
function(require_same_list what found_var wanted_var)
  if(NOT "${${found_var}}" STREQUAL "${${wanted_var}}")
    string(REPLACE ";" "\n  " found_text "${${found_var}}")
    string(REPLACE ";" "\n  " wanted_text "${${wanted_var}}")
    message(FATAL_ERROR "${what} differ\nfound:\n  ${found_text}\nwanted:\n  ${wanted_text}")
  endif()
endfunction()
