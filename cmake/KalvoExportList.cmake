# kalvo_read_export_list(<list> <out-var>): the names of an export list,
# one a line, white space around them trimmed, blank lines and lines
# starting with '#' skipped.  Usable in script mode too, so that the build
# and the checks of export tables read a list by one rule.
function(kalvo_read_export_list list out)
  file(STRINGS "${list}" _lines)
  set(_names "")
  foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "" OR _line MATCHES "^#")
      continue()
    endif()
    list(APPEND _names "${_line}")
  endforeach()
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()
