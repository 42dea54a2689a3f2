# CHANGELOG.md, the one record of the releases, read for what is made from
# it: the Debian changelog of each package, the release notes of the Windows
# zip and the date of the manual pages. Sets
#   PLENVOX_RELEASE_DATE   the newest release's date, YYYY-MM-DD
#   PLENVOX_RELEASE_EPOCH  its midnight UTC in seconds, for SOURCE_DATE_EPOCH
# and defines plenvox_debian_changelog() and plenvox_release_notes().
set(PLENVOX_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PLENVOX_CHANGELOG})

# Lines as list items: the file's own semicolons stand aside meanwhile.
string(ASCII 1 _semicolon)
file(READ ${PLENVOX_CHANGELOG} _text)
string(REPLACE ";" "${_semicolon}" _text "${_text}")
string(REPLACE "\n" ";" _lines "${_text}")

set(_releases "")      # the Debian entries, each ending in its trailer line
set(_notes "")         # the releases as the Windows notes show them
set(_versions "")
set(_date "")
set(_entry_open FALSE)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(_version ${CMAKE_MATCH_1})
    set(_new_date ${CMAKE_MATCH_2})
    if(_entry_open)
      string(APPEND _releases "\n -- @MAINTAINER@  ${_date}\n\n")
    endif()
    execute_process(COMMAND date -u -R -d "${_new_date}"
      OUTPUT_VARIABLE _date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND _versions ${_version})
    if(NOT DEFINED PLENVOX_RELEASE_DATE)
      set(PLENVOX_RELEASE_DATE ${_new_date})
      execute_process(COMMAND date -u -d "${_new_date}" +%s
        OUTPUT_VARIABLE PLENVOX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    string(APPEND _releases "@PACKAGE@ (${_version}) unstable; urgency=medium\n\n")
    string(APPEND _notes "Release ${_version}, ${_new_date}\n\n")
    set(_entry_open TRUE)
  elseif(_entry_open AND _line MATCHES "^- (.*)")
    string(APPEND _releases "  * ${CMAKE_MATCH_1}\n")
    string(APPEND _notes "${_line}\n")
  elseif(_entry_open AND _line MATCHES "^  (.*)")
    string(APPEND _releases "    ${CMAKE_MATCH_1}\n")
    string(APPEND _notes "${_line}\n")
  elseif(_entry_open AND _line STREQUAL "")
    if(NOT _notes MATCHES "\n\n$")
      string(APPEND _notes "\n")
    endif()
  elseif(_entry_open)
    message(FATAL_ERROR "CHANGELOG.md: a release holds only a list: \"${_line}\"")
  endif()
endforeach()
if(NOT _entry_open)
  message(FATAL_ERROR "CHANGELOG.md names no release (## VERSION (YYYY-MM-DD))")
endif()
string(APPEND _releases "\n -- @MAINTAINER@  ${_date}\n")
list(GET _versions 0 _newest)
if(NOT _newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${_newest}, the project's version "
    "${PROJECT_VERSION}: add the release to CHANGELOG.md")
endif()
string(REPLACE "${_semicolon}" ";" PLENVOX_CHANGELOG_DEBIAN "${_releases}")
string(REPLACE "${_semicolon}" ";" PLENVOX_CHANGELOG_NOTES "${_notes}")

# Writes the Debian changelog of PACKAGE, every release signed by MAINTAINER,
# compressed as Debian ships it (-n: no name or time in the archive).
function(plenvox_debian_changelog package maintainer out)
  string(REPLACE "@PACKAGE@" "${package}" text "${PLENVOX_CHANGELOG_DEBIAN}")
  string(REPLACE "@MAINTAINER@" "${maintainer}" text "${text}")
  file(WRITE ${out} "${text}")
  execute_process(COMMAND gzip -9nf ${out} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Writes the release notes as plain text with Windows line ends.
function(plenvox_release_notes title out)
  string(STRIP "${PLENVOX_CHANGELOG_NOTES}" notes)
  string(REPLACE "\n" "\r\n" text "${title}\n\n${notes}\n")
  file(WRITE ${out} "${text}")
endfunction()
