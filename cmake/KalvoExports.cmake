# The export list (src/exports/exports.txt) is the single source of the
# library's exported names.  From it come the Linux version script and the
# Windows module-definition file.
set(KALVO_EXPORT_LIST "${PROJECT_SOURCE_DIR}/src/exports/exports.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KALVO_EXPORT_LIST}")

file(STRINGS "${KALVO_EXPORT_LIST}" _kalvo_lines)
set(KALVO_EXPORT_NAMES "")
foreach(_line IN LISTS _kalvo_lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  list(APPEND KALVO_EXPORT_NAMES "${_line}")
endforeach()

# Version script: the listed names global, everything else local.  The node
# is anonymous, so no version symbol joins the dynamic symbol table.
set(_script "{\n  global:\n")
foreach(_name IN LISTS KALVO_EXPORT_NAMES)
  string(APPEND _script "    ${_name};\n")
endforeach()
string(APPEND _script "  local: *;\n};\n")
set(KALVO_VERSION_SCRIPT "${PROJECT_BINARY_DIR}/kalvo.map")
file(CONFIGURE OUTPUT "${KALVO_VERSION_SCRIPT}" CONTENT "${_script}")

# Module-definition file: undecorated names, no ordinals.
set(_def "LIBRARY kalvo\nEXPORTS\n")
foreach(_name IN LISTS KALVO_EXPORT_NAMES)
  string(APPEND _def "    ${_name}\n")
endforeach()
set(KALVO_DEF_FILE "${PROJECT_BINARY_DIR}/kalvo.def")
file(CONFIGURE OUTPUT "${KALVO_DEF_FILE}" CONTENT "${_def}")
