# Shared build settings and the helpers every folder uses.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

add_compile_options(-Wall -Wextra)

if(KOVA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(KOVA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KOVA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KOVA_SANITIZE must be empty, 'address' or 'thread'")
endif()

# kova_library(NAME SOURCES ... [DEPS ...]): one static library per source folder.
# Headers are found from the repository root: #include "protocol/LCmd.h".
function(kova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  # The meta-object compiler's step reruns only when a file it has already read changes, so an
  # existing build tree would miss the class of a header that a globbed folder has gained. When
  # the source list differs from the one the step last saw, its output is removed: it reruns.
  get_target_property(automoc ${name} AUTOMOC)
  if(automoc)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt")
    set(old "")
    if(EXISTS "${list_file}")
      file(READ "${list_file}" old)
    endif()
    if(NOT old STREQUAL "${ARG_SOURCES}")
      file(WRITE "${list_file}" "${ARG_SOURCES}")
      file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    endif()
  endif()
endfunction()

# kova_test(NAME SOURCES ... [DEPS ...] [GUI] [LABELS ...]): a GoogleTest executable whose cases
# CTest lists one by one. Every test carries the label "core" or "gui"; the sanitizer runs
# select by label. GUI tests run on Qt's offscreen platform, set here and not by the person
# running them.
function(kova_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT ARG_SOURCES MATCHES "main\\.cpp")
    if(ARG_GUI)
      target_link_libraries(${name} PRIVATE kova_gui_test_main)
    else()
      target_link_libraries(${name} PRIVATE kova_test_main)
    endif()
  endif()
  if(ARG_GUI)
    set(labels gui ${ARG_LABELS})
  else()
    set(labels core ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
  # gtest_discover_tests flattens list-valued PROPERTIES (LABELS "core;threads", ENVIRONMENT
  # "A=1;B=2"), so the properties are set after discovery, from the test list it leaves behind.
  set(env "QT_QPA_PLATFORM=offscreen;KOVA_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output;TSAN_OPTIONS=halt_on_error=1;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan-suppressions.txt;UBSAN_OPTIONS=print_stacktrace=1")
  if(ARG_GUI)
    # Windows under test never open the machine's own hidraw nodes.
    string(APPEND env ";KOVA_HID_LIBRARY_ABSENT=1")
  endif()
  set(props "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${props}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\" TIMEOUT 300 ENVIRONMENT \"${env}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
endfunction()

# kova_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable in bench/.
function(kova_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# kova_fuzz(NAME SOURCES ... [DEPS ...] [CORPUS folder]): a libFuzzer target (clang only).
# CORPUS names the target's seed folder (relative to the calling folder); the fuzz stage runs
# every target once over its seeds. The list of targets and seed folders is collected in the
# global property KOVA_FUZZ_CORPORA as "target=folder" entries.
function(kova_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(ARG_CORPUS)
    get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY KOVA_FUZZ_CORPORA "${name}=${corpus}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # object-size checking with clang 14 miscompiles libstdc++'s vector range assign at -O2.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=object-size)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
