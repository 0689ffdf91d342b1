# Labels every test with the room it tests, so that `ctest -L peaks` runs
# the peak model's tests alone.  The tree under tests/ mirrors the rooms
# under src/: a test source's folder names its label (tests/analysis/peaks/
# gives "peaks", tests/elements/posix/ "elements"), and a folder of rooms
# gives its own to everything in it (tests/analysis/: "analysis").
#
# kalvo_discover_room_tests(TARGET) discovers a GoogleTest program's tests
# as gtest_discover_tests does, once a room, each room's with the suites its
# sources define; whatever no room's filter takes (a suite made by a macro
# of the test's own) is discovered last under the program's folder.
include(GoogleTest)

# The labels of a path under tests/: its top folder and its room's folder.
function(kalvo_room_labels path out)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/tests" "${path}")
  get_filename_component(folder "${relative}" DIRECTORY)
  string(REPLACE "/" ";" parts "${folder}")
  set(labels "")
  foreach(part IN LISTS parts)
    # Platform folders say where a test runs, not what it tests.
    if(NOT part MATCHES "^(posix|windows|data|support)$")
      list(APPEND labels "${part}")
    endif()
  endforeach()
  set(${out} "${labels}" PARENT_SCOPE)
endfunction()

function(kalvo_discover_room_tests target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(rooms "")
  set(every_filter "")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(NOT source MATCHES "\\.cpp$" OR NOT EXISTS "${source}")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    set(suites "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1" suite "${line}")
      list(APPEND suites "${suite}")
    endforeach()
    list(REMOVE_DUPLICATES suites)
    if(NOT suites)
      continue()
    endif()
    kalvo_room_labels("${source}" labels)
    string(REPLACE ";" "_" key "${labels}")
    if(NOT key IN_LIST rooms)
      list(APPEND rooms "${key}")
      set(labels_${key} "${labels}")
      set(filter_${key} "")
    endif()
    foreach(suite IN LISTS suites)
      # Parameterised suites are named Prefix/Suite.
      list(APPEND filter_${key} "${suite}.*" "*/${suite}.*")
    endforeach()
  endforeach()
  foreach(key IN LISTS rooms)
    list(APPEND every_filter ${filter_${key}})
    string(REPLACE ";" ":" filter "${filter_${key}}")
    # A discovered test takes one label (the discovery passes its
    # properties on as words); the folders above give theirs through the
    # directory's LABELS.
    list(GET labels_${key} -1 room)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}"
      PROPERTIES LABELS "${room}")
  endforeach()
  kalvo_room_labels("${source_dir}/${target}" fallback)
  if(fallback)
    list(GET fallback -1 fallback)
  endif()
  string(REPLACE ";" ":" rest "${every_filter}")
  if(rest)
    set(rest "-${rest}")
  else()
    set(rest "*")
  endif()
  if(fallback)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${rest}"
      PROPERTIES LABELS "${fallback}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${rest}")
  endif()
endfunction()
