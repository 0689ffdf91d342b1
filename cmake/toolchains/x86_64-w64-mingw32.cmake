# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-x86-64-posix).  Doubles are computed in SSE2
# registers there by default.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KALVO_MINGW_TRIPLET x86_64-w64-mingw32)

include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake")
