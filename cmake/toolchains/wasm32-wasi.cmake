# Cross-compiles for WebAssembly (wasm32-wasi) with Debian's clang and its
# WebAssembly libraries (packages lld, wasi-libc, libc++-14-dev-wasm32,
# libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32).  That C++ library is
# built without exceptions, so everything here is compiled without them:
# the exports' barrier becomes a plain call and a failed allocation traps.
# The modules built here run under node's WASI for the tests and in the
# browser page.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The platform file for WASI (cmake/Platform/WASI.cmake), which this
# version of CMake lacks.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/..")

set(KALVO_WASM_TRIPLET wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_C_COMPILER_TARGET ${KALVO_WASM_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${KALVO_WASM_TRIPLET})

set(CMAKE_C_FLAGS_INIT "-fno-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# Modules are libraries the host calls into (no main): the reactor model
# runs the static constructors once in _initialize, and the host then
# calls the exports as often as it likes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mexec-model=reactor")
# Optimised modules carry no names or debug sections: the page carries the
# module inline, and its size counts.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-Wl,--strip-all")

set(CMAKE_FIND_ROOT_PATH /usr/lib/${KALVO_WASM_TRIPLET} /usr/include/${KALVO_WASM_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
