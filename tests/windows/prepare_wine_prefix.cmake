# Makes the Wine prefix that runs the test programs, once, quietly: Wine
# reports on its first start what it creates.  Then waits for the Wine
# server to write the prefix out and leaves STAMP behind.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${WINE_ENVIRONMENT} "${WINE}" wineboot --init
  RESULT_VARIABLE _boot OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _boot EQUAL 0)
  message(FATAL_ERROR "wineboot failed (${_boot}):\n${_output}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${WINE_ENVIRONMENT} "${WINESERVER}" --wait
  RESULT_VARIABLE _wait OUTPUT_QUIET ERROR_QUIET)
file(TOUCH "${STAMP}")
