# What a release carries beyond the libraries, the headers and the data:
# the manual page and the bash completion of the tool, the import
# libraries a Windows host links with, and the documents.  The archives,
# the wheels and the Debian packages are made from installed trees by
# ./scripts/build-release.

set(KALVO_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The manual page, made from the tool's help texts, and the completion,
# which reads them at run time.  Both need the tool to run where it is
# built.
if(KALVO_BUILD_TOOL AND NOT CMAKE_CROSSCOMPILING)
  find_program(KALVO_HELP2MAN help2man REQUIRED)
  find_program(KALVO_GZIP gzip REQUIRED)
  set(KALVO_MAN_PAGE "${PROJECT_BINARY_DIR}/man/kalvo.1.gz")
  # The tool runs with the libraries of the build tree, whatever run path
  # it was linked with (a release build has the installed tree's alone).
  add_custom_command(OUTPUT "${KALVO_MAN_PAGE}"
    COMMAND "${CMAKE_COMMAND}" -E env
      "LD_LIBRARY_PATH=$<TARGET_FILE_DIR:kalvo>:$<TARGET_FILE_DIR:kalvo_analysis>"
      "${CMAKE_COMMAND}"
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

# The documents of an archive, in share/doc/kalvo as an installed tree
# keeps them: the README, the licence, the changes, the notices of what
# the binaries carry from others, and the examples for hosts (a settings
# file, C# declarations).  A component of their own, so that the Debian
# packages, which carry them in Debian's way, leave them out.
set(KALVO_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME}")
install(FILES
    "${PROJECT_SOURCE_DIR}/README.md"
    "${PROJECT_SOURCE_DIR}/LICENSE"
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    "${KALVO_PACKAGING_DIR}/THIRD-PARTY-NOTICES.md"
  DESTINATION "${KALVO_DOCDIR}" COMPONENT documents EXCLUDE_FROM_ALL)
install(FILES
    "${KALVO_PACKAGING_DIR}/examples/kalvo.ini"
    "${KALVO_PACKAGING_DIR}/examples/Kalvo.cs"
  DESTINATION "${KALVO_DOCDIR}/examples" COMPONENT documents EXCLUDE_FROM_ALL)
