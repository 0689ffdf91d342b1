# Warnings as errors for the project's own code; third-party code is not
# built with this target.
add_library(kalvo_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(kalvo_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
endif()
