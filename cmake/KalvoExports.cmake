# An export list (one name a line, '#' comments) is the single source of a
# shared library's exported names.  From it come the Linux version script
# and the Windows module-definition file.
#
# kalvo_export_files(<list> <library name> <prefix>) sets <prefix>_NAMES,
# <prefix>_VERSION_SCRIPT and <prefix>_DEF_FILE.
include("${CMAKE_CURRENT_LIST_DIR}/KalvoExportList.cmake")

function(kalvo_export_files list library prefix)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list}")
  kalvo_read_export_list("${list}" _names)

  # Version script: the listed names global, everything else local.  The
  # node is anonymous, so no version symbol joins the dynamic symbol table.
  set(_script "{\n  global:\n")
  foreach(_name IN LISTS _names)
    string(APPEND _script "    ${_name};\n")
  endforeach()
  string(APPEND _script "  local: *;\n};\n")
  set(_map "${PROJECT_BINARY_DIR}/${library}.map")
  file(CONFIGURE OUTPUT "${_map}" CONTENT "${_script}")

  # Module-definition file: undecorated names, no ordinals.
  set(_def "LIBRARY ${library}\nEXPORTS\n")
  foreach(_name IN LISTS _names)
    string(APPEND _def "    ${_name}\n")
  endforeach()
  set(_def_file "${PROJECT_BINARY_DIR}/${library}.def")
  file(CONFIGURE OUTPUT "${_def_file}" CONTENT "${_def}")

  set(${prefix}_NAMES "${_names}" PARENT_SCOPE)
  set(${prefix}_VERSION_SCRIPT "${_map}" PARENT_SCOPE)
  set(${prefix}_DEF_FILE "${_def_file}" PARENT_SCOPE)
endfunction()

set(KALVO_EXPORT_LIST "${PROJECT_SOURCE_DIR}/src/exports/exports.txt")
kalvo_export_files("${KALVO_EXPORT_LIST}" kalvo KALVO_EXPORT)
set(KALVO_VERSION_SCRIPT "${KALVO_EXPORT_VERSION_SCRIPT}")
set(KALVO_DEF_FILE "${KALVO_EXPORT_DEF_FILE}")

set(KALVO_ANALYSIS_EXPORT_LIST "${PROJECT_SOURCE_DIR}/src/analysis/exports.txt")
kalvo_export_files("${KALVO_ANALYSIS_EXPORT_LIST}" kalvo_analysis KALVO_ANALYSIS_EXPORT)
