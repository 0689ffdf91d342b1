# Starts a Wine server that stays for the test run (until a minute after
# its last program ends), with the prefix's services started beside it.
# Started from a test program instead, they would inherit that program's
# output pipes and hold them open after it ends, so that whoever reads its
# output waits for them.  Here their input and output are /dev/null.
#
# Variables: WINE, WINESERVER, WINE_ENVIRONMENT.

# A server that runs already (the prefix's, from the build) serves as well.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${WINE_ENVIRONMENT} "${WINESERVER}" -p60
  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${WINE_ENVIRONMENT} "${WINE}" wineboot
  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "wineboot failed (${_rc})")
endif()
