# Describes the interface of the shared library LIBRARY with ABIDW: the
# exported functions and the types they reach, as declared in the public
# headers under HEADERS.  MODE=check writes the description to CURRENT and
# compares it with the stored one, STORED, with ABIDIFF: any difference
# fails.  MODE=update writes it to STORED.
set(_target "${CURRENT}")
if(MODE STREQUAL "update")
  set(_target "${STORED}")
endif()
get_filename_component(_folder "${_target}" DIRECTORY)
file(MAKE_DIRECTORY "${_folder}")
execute_process(
  COMMAND "${ABIDW}" --exported-interfaces-only --drop-private-types --headers-dir "${HEADERS}"
    --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash
    --out-file "${_target}" "${LIBRARY}"
  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "abidw failed (${_rc}) on ${LIBRARY}:\n${_err}")
endif()
if(MODE STREQUAL "update")
  message(STATUS "stored ${STORED}")
  return()
endif()

get_filename_component(_name "${STORED}" NAME)
if(NOT EXISTS "${STORED}")
  message(FATAL_ERROR "no stored description abi/${_name}: build the target abi_update and commit it")
endif()
execute_process(
  COMMAND "${ABIDIFF}" "${STORED}" "${CURRENT}"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _report ERROR_VARIABLE _report)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the binary interface differs from abi/${_name} (abidiff status ${_rc}):\n${_report}\n"
    "If the change is meant, renew the description with the target abi_update and commit it with the change.")
endif()
message(STATUS "binary interface as in abi/${_name}")
