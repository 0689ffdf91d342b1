# What a release carries beyond the libraries, the headers and the data:
# the manual page and the bash completion of the tool, the import
# libraries a Windows host links with, the README and the licence; and
# the CPack settings of the archives and the Debian package that
# ./scripts/build-release makes.

set(KALVO_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The manual page, made from the tool's help texts, and the completion,
# which reads them at run time.  Both need the tool to run where it is
# built.
if(KALVO_BUILD_TOOL AND NOT CMAKE_CROSSCOMPILING)
  find_program(KALVO_HELP2MAN help2man REQUIRED)
  find_program(KALVO_GZIP gzip REQUIRED)
  set(KALVO_MAN_PAGE "${PROJECT_BINARY_DIR}/man/kalvo.1.gz")
  add_custom_command(OUTPUT "${KALVO_MAN_PAGE}"
    COMMAND "${CMAKE_COMMAND}"
      "-DTOOL=$<TARGET_FILE:kalvo_tool>"
      "-DVERSION=${PROJECT_VERSION}"
      "-DHELP2MAN=${KALVO_HELP2MAN}"
      "-DGZIP=${KALVO_GZIP}"
      "-DFIXED=${KALVO_PACKAGING_DIR}/kalvo.h2m"
      "-DWORK=${PROJECT_BINARY_DIR}/man"
      "-DOUTPUT=${KALVO_MAN_PAGE}"
      -P "${KALVO_PACKAGING_DIR}/make_man_page.cmake"
    DEPENDS kalvo_tool "${KALVO_PACKAGING_DIR}/kalvo.h2m" "${KALVO_PACKAGING_DIR}/make_man_page.cmake"
    COMMENT "Writing the manual page kalvo(1)"
    VERBATIM)
  add_custom_target(kalvo_man_page ALL DEPENDS "${KALVO_MAN_PAGE}")
  install(FILES "${KALVO_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${KALVO_PACKAGING_DIR}/kalvo.bash-completion"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
    RENAME kalvo)
endif()

# A Windows host links with the GNU import library (kalvo.dll.a, installed
# with the DLL), or with an MSVC-style one made from the module-definition
# file, which ships too.
if(WIN32)
  find_program(KALVO_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_machine i386:x86-64)
  else()
    set(_machine i386)
  endif()
  foreach(_library kalvo kalvo_analysis)
    set(_def "${PROJECT_BINARY_DIR}/${_library}.def")
    set(_lib "${PROJECT_BINARY_DIR}/msvc/${_library}.lib")
    add_custom_command(OUTPUT "${_lib}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/msvc"
      COMMAND "${KALVO_LLVM_DLLTOOL}" -m ${_machine} -D ${_library}.dll -d "${_def}" -l "${_lib}"
      DEPENDS "${_def}"
      COMMENT "Writing the MSVC-style import library ${_library}.lib"
      VERBATIM)
    add_custom_target(${_library}_msvc_import_library ALL DEPENDS "${_lib}")
    install(FILES "${_def}" "${_lib}" DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  endforeach()
endif()

# README and licence: at the top of an archive, in the documentation
# folder of the Debian package (the licence as its copyright file).  The
# CPack project file picks the component for each generator.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION . COMPONENT archive_documents EXCLUDE_FROM_ALL)
set(KALVO_DEBIAN_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME}")
# The copyright file carries the licence's text from LICENSE, below its
# title and copyright line, in the Debian form: each line indented, empty
# lines as " .".
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" _license_lines)
set(KALVO_LICENSE_PARAGRAPHS "")
foreach(_line IN LISTS _license_lines)
  if(_line MATCHES "^(MIT License|Copyright )")
    continue()
  elseif(_line STREQUAL "")
    if(NOT KALVO_LICENSE_PARAGRAPHS STREQUAL "")
      string(APPEND KALVO_LICENSE_PARAGRAPHS " .\n")
    endif()
  else()
    string(APPEND KALVO_LICENSE_PARAGRAPHS " ${_line}\n")
  endif()
endforeach()
string(STRIP "${KALVO_LICENSE_PARAGRAPHS}" KALVO_LICENSE_PARAGRAPHS)
set(KALVO_LICENSE_PARAGRAPHS " ${KALVO_LICENSE_PARAGRAPHS}")
configure_file("${KALVO_PACKAGING_DIR}/debian/copyright.in" "${PROJECT_BINARY_DIR}/debian/copyright" @ONLY)
set(_changelog "${PROJECT_BINARY_DIR}/debian/changelog.gz")
configure_file("${KALVO_PACKAGING_DIR}/debian/changelog.in" "${PROJECT_BINARY_DIR}/debian/changelog" @ONLY)
if(NOT WIN32)
  find_program(KALVO_GZIP gzip REQUIRED)
  execute_process(COMMAND "${KALVO_GZIP}" -9nc "${PROJECT_BINARY_DIR}/debian/changelog"
    OUTPUT_FILE "${_changelog}")
  install(FILES "${PROJECT_BINARY_DIR}/debian/copyright" "${_changelog}" "${PROJECT_SOURCE_DIR}/README.md"
    DESTINATION "${KALVO_DEBIAN_DOCDIR}" COMPONENT debian_documents EXCLUDE_FROM_ALL)
endif()

# The packages.  Archives are named for the target, the Debian package as
# Debian names its own.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KALVO_PACKAGE_TARGET windows-x64)
  else()
    set(KALVO_PACKAGE_TARGET windows-x86)
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  set(KALVO_PACKAGE_TARGET linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR "TGZ;DEB")
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The kalvo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${KALVO_PACKAGE_TARGET}")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The kalvo developers <kalvo@example.org>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A C library of element and isotope data for mass-spectrometry software:
isotope queries, element symbols and names, and the interferences near a
mass (doubly charged ions and combinations of up to three isotopes), with
the command-line tool kalvo, the analysis library and the bundled data.")
# The libraries' own dependencies come from dpkg-shlibdeps; the Python
# package needs the system's Python 3.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The libraries in /usr/lib are registered through dpkg's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${KALVO_PACKAGING_DIR}/debian/triggers")

set(KALVO_CPACK_BUILD_DIR "${PROJECT_BINARY_DIR}")
configure_file("${KALVO_PACKAGING_DIR}/cpack_project.cmake.in" "${PROJECT_BINARY_DIR}/cpack_project.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack_project.cmake")
include(CPack)
