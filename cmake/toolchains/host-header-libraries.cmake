# The command-line tool's header-only libraries, CLI11 and nlohmann_json,
# come from the build machine's Debian packages (libcli11-dev,
# nlohmann-json3-dev): they are the same for every target.  Their own
# package files would put all of /usr/include on the target's include
# path, and with it the build machine's C library.  So the cross builds
# find them through package files of their own, written here, whose
# include folder holds the libraries' header folders alone.
set(_kalvo_host_packages "${CMAKE_BINARY_DIR}/host-header-libraries")
file(MAKE_DIRECTORY "${_kalvo_host_packages}/include")
foreach(_folder CLI nlohmann)
  if(EXISTS "/usr/include/${_folder}" AND NOT EXISTS "${_kalvo_host_packages}/include/${_folder}")
    file(CREATE_LINK "/usr/include/${_folder}" "${_kalvo_host_packages}/include/${_folder}" SYMBOLIC)
  endif()
endforeach()

# kalvo_host_header_package(PACKAGE TARGET VERSION)
function(kalvo_host_header_package package target version)
  set(_dir "${_kalvo_host_packages}/${package}")
  file(CONFIGURE OUTPUT "${_dir}/${package}Config.cmake" CONTENT "\
if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${_kalvo_host_packages}/include\"
    INTERFACE_COMPILE_FEATURES cxx_std_11)
endif()
")
  file(CONFIGURE OUTPUT "${_dir}/${package}ConfigVersion.cmake" CONTENT "\
set(PACKAGE_VERSION ${version})
set(PACKAGE_VERSION_COMPATIBLE TRUE)
if(PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL \"${version}\")
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
endif()
")
  set(${package}_DIR "${_dir}" CACHE PATH "${package} for the cross build, from the build machine's headers")
endfunction()

kalvo_host_header_package(CLI11 CLI11::CLI11 2)
kalvo_host_header_package(nlohmann_json nlohmann_json::nlohmann_json 3)
