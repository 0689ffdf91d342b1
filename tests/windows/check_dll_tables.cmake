# Reads the export and import tables of the DLL or program LIBRARY with
# OBJDUMP: the exported names must be exactly those of EXPORT_LIST,
# undecorated, and every imported DLL one of Windows' own.
set(_system_dlls kernel32.dll user32.dll msvcrt.dll)

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" _lines "${_dump}")
set(_exported "")
set(_imported "")
set(_in_names FALSE)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" _dll)
    list(APPEND _imported "${_dll}")
  elseif(_line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(_in_names TRUE)
  elseif(_in_names AND _line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND _exported "${CMAKE_MATCH_1}")
  elseif(_in_names AND NOT _line STREQUAL "")
    set(_in_names FALSE)
  endif()
endforeach()

# A program (no EXPORT_LIST) is checked for its imports alone.
if(DEFINED EXPORT_LIST)
  include("${CMAKE_CURRENT_LIST_DIR}/../exports/compare_with_export_list.cmake")
  compare_with_export_list("${_exported}" "${EXPORT_LIST}")
endif()

set(_foreign ${_imported})
list(REMOVE_ITEM _foreign ${_system_dlls})
if(_foreign)
  message(FATAL_ERROR "imports from DLLs other than Windows' own: ${_foreign}")
endif()
list(LENGTH _exported _count)
message(STATUS "${_count} exports; imports from ${_imported}")
