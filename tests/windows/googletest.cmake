# GoogleTest for a cross build, compiled with the target's compiler from the
# sources that Debian's libgtest-dev ships; it names its targets as
# find_package(GTest) does (GTest::gtest_main and the others).
set(KALVO_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for cross builds")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the project")
add_subdirectory("${KALVO_GOOGLETEST_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# The test programs list their tests only through the emulator; they do so
# when ctest starts rather than after each link, so a build runs no
# emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
