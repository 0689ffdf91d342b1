# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-i686-posix).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KALVO_MINGW_TRIPLET i686-w64-mingw32)

# Doubles are computed in SSE2 registers, as on x86-64, so that every
# floating-point step rounds to double precision.  With the x87 unit's
# extended precision a sum or product would depend on where the compiler
# keeps it, and the same candidate could come out in another last bit.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake")
