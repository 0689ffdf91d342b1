# The binary interface kept on purpose.  With KALVO_ABI_CHECK, each shared
# library's interface (its exported functions and every type they reach)
# is described with abidw and compared by the test abi_LIBRARY, with
# abidiff, against the description stored in abi/: any change fails until
# the stored description is renewed, in the same commit, with the target
# abi_update.  The build needs debug information (the abi preset), from
# which the types are read; the paths in it are made relative to the tree,
# so that the stored description does not depend on where it was built.
if(NOT KALVO_ABI_CHECK)
  return()
endif()

find_program(KALVO_ABIDW abidw REQUIRED)
find_program(KALVO_ABIDIFF abidiff REQUIRED)
enable_testing()

set(KALVO_ABI_DIR "${PROJECT_SOURCE_DIR}/abi")
set(_kalvo_abi_libraries kalvo)
if(TARGET kalvo_analysis)
  list(APPEND _kalvo_abi_libraries kalvo_analysis)
endif()

add_custom_target(abi_update)
foreach(_library IN LISTS _kalvo_abi_libraries)
  set(_arguments
    "-DABIDW=${KALVO_ABIDW}"
    "-DABIDIFF=${KALVO_ABIDIFF}"
    "-DLIBRARY=$<TARGET_FILE:${_library}>"
    "-DHEADERS=${PROJECT_SOURCE_DIR}/include"
    "-DSTORED=${KALVO_ABI_DIR}/lib${_library}.abi"
    "-DCURRENT=${PROJECT_BINARY_DIR}/abi/lib${_library}.abi")
  add_test(NAME abi_${_library}
    COMMAND "${CMAKE_COMMAND}" ${_arguments} -DMODE=check -P "${PROJECT_SOURCE_DIR}/tests/abi/describe_abi.cmake")
  add_custom_command(TARGET abi_update POST_BUILD
    COMMAND "${CMAKE_COMMAND}" ${_arguments} -DMODE=update -P "${PROJECT_SOURCE_DIR}/tests/abi/describe_abi.cmake"
    VERBATIM)
  add_dependencies(abi_update ${_library})
endforeach()
