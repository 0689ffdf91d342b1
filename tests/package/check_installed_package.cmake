# Installs the build into a fresh prefix, then uses it as a user would:
# a consumer built with find_package, the same source built with the flags
# pkg-config gives, and the installed tool on the installed data.
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_DIR, LIBDIR (relative to the
# prefix), C_COMPILER, C_FLAGS, LINKER_FLAGS, GENERATOR, PKG_CONFIG,
# EXPECTED_VERSION, WITH_TOOL.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_in text expected what)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: expected '${expected}' in:\n${text}")
  endif()
endfunction()

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

set(tool_files "")
if(WITH_TOOL)
  set(tool_files bin/kalvo)
endif()
foreach(file
    ${tool_files}
    ${LIBDIR}/libkalvo.so
    ${LIBDIR}/libkalvo_analysis.so
    include/kalvo.h
    include/kalvo_analysis.h
    ${LIBDIR}/cmake/kalvo/kalvoConfig.cmake
    ${LIBDIR}/cmake/kalvo/kalvoConfigVersion.cmake
    ${LIBDIR}/pkgconfig/kalvo.pc
    ${LIBDIR}/pkgconfig/kalvo_analysis.pc
    share/kalvo/elements.els
    share/kalvo/interfer.ils
    share/kalvo/signal/blank-quadrupole.csv
    share/kalvo/README.md)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*")
list(SORT headers)
if(NOT headers STREQUAL "kalvo.h;kalvo_analysis.h")
  message(FATAL_ERROR "only the public headers belong in include/, found: ${headers}")
endif()

set(expected_iron "Fe  55.93493554 u  91.754 %")
set(expected_chlorine "main isotope of Cl: 34.96885269 u")

# find_package(kalvo) and kalvo::kalvo.
set(consumer_build "${WORK_DIR}/consumer-build")
run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${consumer_build}" -G "${GENERATOR}"
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${C_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run("${CMAKE_COMMAND}" --build "${consumer_build}")
file(READ "${consumer_build}/data_dir.txt" data_dir)
run("${consumer_build}/app" "${data_dir}/elements.els")
expect_in("${run_output}" "${expected_iron}" "find_package consumer")
expect_in("${run_output}" "${expected_chlorine}" "find_package consumer")

# pkg-config.
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --modversion kalvo)
string(STRIP "${run_output}" version)
if(NOT version STREQUAL EXPECTED_VERSION)
  message(FATAL_ERROR "pkg-config version ${version}, expected ${EXPECTED_VERSION}")
endif()
run("${PKG_CONFIG}" --cflags --libs kalvo)
separate_arguments(pkg_flags UNIX_COMMAND "${run_output}")
separate_arguments(extra_c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(extra_link_flags UNIX_COMMAND "${LINKER_FLAGS}")
set(pkg_app "${WORK_DIR}/pkg-config-app")
run("${C_COMPILER}" -std=c99 -Wall -Wextra -Wpedantic -Werror ${extra_c_flags} "${CONSUMER_DIR}/host_example.c"
  -o "${pkg_app}" ${pkg_flags} ${extra_link_flags} "-Wl,-rpath,${prefix}/${LIBDIR}")
run("${pkg_app}" "${prefix}/share/kalvo/elements.els")
expect_in("${run_output}" "${expected_iron}" "pkg-config consumer")

# The installed tool finds the installed data beside itself.
if(NOT WITH_TOOL)
  return()
endif()
run("${prefix}/bin/kalvo" version --json)
expect_in("${run_output}" "\"data_folder\": \"${prefix}/share/kalvo\"" "installed tool")
run("${prefix}/bin/kalvo" isotope 56Fe)
expect_in("${run_output}" "55.93493554" "installed tool")
