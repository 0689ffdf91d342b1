# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-i686).  The POSIX-threads variant is the one that
# has std::mutex, which GoogleTest needs.  Programs built here run under
# Wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(KALVO_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KALVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles are computed in SSE2 registers, as on x86-64, so that every
# floating-point step rounds to double precision.  With the x87 unit's
# extended precision a sum or product would depend on where the compiler
# keeps it, and the same candidate could come out in another last bit.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Programs carry the compiler's runtime inside them, so that Wine (or a
# Windows machine) runs them with nothing but its own system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the programs, in a prefix of the build's own (made on first
# use), without its debug channels and without offering to install its
# .NET and HTML engines.
find_program(KALVO_WINE wine REQUIRED)
set(KALVO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(KALVO_WINE_ENVIRONMENT
  "WINEPREFIX=${KALVO_WINE_PREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml=")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${KALVO_WINE_ENVIRONMENT};${KALVO_WINE}")
