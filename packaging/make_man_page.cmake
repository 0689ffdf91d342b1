# Writes the manual page kalvo(1), compressed, from the tool's own help
# texts with help2man: the main help as the page's body, each
# subcommand's help in a section of its own, and what the help does not
# say (the data folder, KALVO_SETTINGS) from a fixed part.
#
# Variables: TOOL (the built kalvo), VERSION, HELP2MAN, GZIP, FIXED (the
# fixed part, help2man's include format), WORK (a folder for the pieces),
# OUTPUT (the .1.gz to write).
function(run_tool out)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text shown as it stands: no line may start a roff request, and
# backslashes are literal.
function(as_roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(main_help --help)
string(REGEX MATCH "\nSubcommands:\n(.*)" _tail "${main_help}")
string(REGEX REPLACE "\n\n.*" "" _listing "${CMAKE_MATCH_1}")
string(REPLACE "\n" ";" _listing "${_listing}")

set(_sections "[SUBCOMMANDS]\n")
foreach(_line IN LISTS _listing)
  if(NOT _line MATCHES "^  ([a-z][a-z-]*) ")
    continue()
  endif()
  set(_sub "${CMAKE_MATCH_1}")
  run_tool(_help "${_sub}" --help)
  as_roff_text(_help "${_help}")
  string(APPEND _sections ".SS \"kalvo ${_sub}\"\n.nf\n${_help}\n.fi\n")
endforeach()
file(READ "${FIXED}" _fixed)
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/kalvo.h2m" "${_sections}\n${_fixed}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --version-string=${VERSION}
    "--name=element and isotope data for mass spectrometry"
    "--include=${WORK}/kalvo.h2m" "--output=${WORK}/kalvo.1" "${TOOL}"
  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "help2man failed (${_rc}): ${_err}")
endif()
# Compressed without a name or a time stamp, so that the same page gives
# the same bytes.
execute_process(COMMAND "${GZIP}" -9nc "${WORK}/kalvo.1" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip failed (${_rc})")
endif()
