# compare_with_export_list(NAMES EXPORT_LIST): fails the script unless the
# list NAMES holds exactly the names of the export list file.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/KalvoExportList.cmake")

function(compare_with_export_list names export_list)
  kalvo_read_export_list("${export_list}" _listed)
  set(_actual ${names})
  list(SORT _actual)
  list(SORT _listed)
  if(NOT _actual STREQUAL _listed)
    set(_extra ${_actual})
    list(REMOVE_ITEM _extra ${_listed})
    set(_missing ${_listed})
    list(REMOVE_ITEM _missing ${_actual})
    message(FATAL_ERROR "export table differs from the export list\n  not listed: ${_extra}\n  missing: ${_missing}")
  endif()
endfunction()
