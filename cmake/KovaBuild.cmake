# Shared build settings and the helpers every folder uses.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

add_compile_options(-Wall -Wextra)

if(KOVA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # clang 14's object-size check miscompiles libstdc++'s vector range assignment (a vector
  # assigned from an iterator range came out short). AddressSanitizer checks the same accesses.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=object-size)
  endif()
elseif(KOVA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KOVA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KOVA_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Build time. Most of a GUI unit's compile time goes into the Qt headers it includes, parsed again
# for every unit, and the libraries waited for each other. Three things cut that down:
# - unity builds: each target's sources are compiled in batches, each batch as one unit that
#   includes its sources (a name that two sources of a batch both define at file scope stops the
#   build; such a source is kept out with SKIP_UNITY_BUILD_INCLUSION);
# - precompiled headers: the GUI libraries and benchmarks share one precompiled set of Qt and
#   standard headers, the widget tests another one that adds GoogleTest (cmake/pch). The fuzz
#   targets, the libraries they compile again and a tree built for fuzzing alone use none: their
#   units carry coverage and sanitizer flags of their own, and a precompiled header has to be
#   made with the flags of the units that use it;
# - the meta-object compiler's step of a target no longer waits until every library the target
#   links is built (it reads only the target's own sources), so the libraries' units do not
#   queue behind each other's.
option(KOVA_UNITY "Compile each target's sources in batches (unity build)" ON)
option(KOVA_PCH "Precompiled Qt headers for the GUI targets" ON)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
if(KOVA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # GCC takes every source in a batch for a header and warns about each test fixture (and other
  # class) that derives from a type of its file's anonymous namespace: harmless in a unity build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# kova_unity_alone(SOURCE ...): these sources of the calling folder are compiled on their own in
# unity builds, as each defines a file-scope name that another source of its target defines too.
# The fuzz targets that compile a folder's sources again keep them apart as well.
function(kova_unity_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kova_unity_alone_as_at_home(SOURCE ...): sources of other folders compiled again here (the fuzz
# targets and libraries) stay out of unity batches when their own folder keeps them out.
function(kova_unity_alone_as_at_home)
  foreach(src IN LISTS ARGN)
    get_filename_component(src "${src}" ABSOLUTE)
    get_filename_component(src_dir "${src}" DIRECTORY)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src_dir}")
    # The library folders' own CMakeLists hold the lists (kits/instruments/plot -> kits/instruments).
    while(NOT rel IN_LIST KOVA_DIRS AND rel MATCHES "/")
      get_filename_component(rel "${rel}" DIRECTORY)
    endwhile()
    if(rel IN_LIST KOVA_DIRS)
      get_property(alone SOURCE "${src}" DIRECTORY "${PROJECT_SOURCE_DIR}/${rel}" PROPERTY SKIP_UNITY_BUILD_INCLUSION)
      if(alone)
        set_source_files_properties("${src}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# kova_moc_only_where_needed(TARGET SOURCE ...): a test or benchmark whose sources (and the
# headers of the same name beside them) declare no meta-object gets no moc step; each such step
# compiled a near-empty unit of its own.
function(kova_moc_only_where_needed target)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    get_filename_component(dir "${abs}" DIRECTORY)
    get_filename_component(base "${abs}" NAME_WE)
    foreach(file IN ITEMS "${abs}" "${dir}/${base}.h")
      if(EXISTS "${file}")
        file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|\\.moc\"|moc_")
        if(hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# kova_pch(TARGET KIND): TARGET uses the precompiled headers of KIND: gui (the GUI libraries),
# gui_test (the widget tests: adds GoogleTest) or gui_bench (the benchmarks: gui's headers, made
# with the tests' own compile options). The first call makes the target that holds them. A
# precompiled header has to be made with the options of the units that use it, so the tests' and
# benchmarks' sets carry KOVA_TEST_COMPILE_OPTIONS.
function(kova_pch target kind)
  # A tree built for fuzzing alone gives some libraries coverage instrumentation of their own.
  if(NOT KOVA_PCH OR NOT KOVA_GUI OR (KOVA_FUZZ AND NOT KOVA_SANITIZE))
    return()
  endif()
  if(kind STREQUAL "gui_bench" AND NOT KOVA_TEST_COMPILE_OPTIONS)
    set(kind gui)
  endif()
  set(header ${kind})
  if(kind STREQUAL "gui_bench")
    set(header gui)
  endif()
  set(holder kova_pch_${kind})
  if(NOT TARGET ${holder})
    add_library(${holder} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/empty.cpp)
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_link_libraries(${holder} PRIVATE Qt6::Widgets)
    if(kind STREQUAL "gui_test")
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
    endif()
    if(NOT kind STREQUAL "gui")
      target_compile_options(${holder} PRIVATE ${KOVA_TEST_COMPILE_OPTIONS})
    endif()
    target_precompile_headers(${holder} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header}.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kova_gui_folder(VAR): whether the calling folder (or the folder its tests or benchmarks are
# for) is one of the GUI folders.
function(kova_gui_folder var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(tests|bench)/" "" rel "${rel}")
  if(rel IN_LIST KOVA_GUI_DIRS)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# kova_library(NAME SOURCES ... [DEPS ...]): one static library per source folder.
# Headers are found from the repository root: #include "protocol/LCmd.h".
function(kova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  kova_gui_folder(gui)
  if(gui)
    kova_pch(${name} gui)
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
  kova_moc_only_where_needed(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${KOVA_TEST_COMPILE_OPTIONS})
  if(NOT ARG_SOURCES MATCHES "main\\.cpp")
    if(ARG_GUI)
      target_link_libraries(${name} PRIVATE kova_gui_test_main)
    else()
      target_link_libraries(${name} PRIVATE kova_test_main)
    endif()
  endif()
  if(ARG_GUI)
    kova_pch(${name} gui_test)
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

# kova_test_timeout(NAME SECONDS CASE ...): a tighter time limit for some cases of the kova_test
# NAME, called in the folder that made it. A case whose slow path would otherwise run for the
# default 300 s is stopped at SECONDS; the cases are given as CTest lists them (Suite.Case). One
# call per limit: cases of other limits take calls of their own.
function(kova_test_timeout name seconds)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_timeouts_${seconds}.cmake")
  set(text "")
  foreach(c IN LISTS ARGN)
    # (list(FIND): the file is read by CTest, whose policies predate if(IN_LIST).)
    string(APPEND text "list(FIND ${name}_TESTS \"${c}\" at)\nif(at GREATER -1)\n  set_tests_properties(\"${c}\" PROPERTIES TIMEOUT ${seconds})\nendif()\n")
  endforeach()
  file(WRITE "${file}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# kova_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable in bench/.
function(kova_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kova_moc_only_where_needed(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE ${KOVA_TEST_COMPILE_OPTIONS})
  kova_gui_folder(gui)
  if(gui)
    kova_pch(${name} gui_bench)
  endif()
endfunction()

# kova_fuzz(NAME SOURCES ... [DEPS ...] [CORPUS folder]): a libFuzzer target (clang only).
# CORPUS names the target's seed folder (relative to the calling folder); the fuzz stage runs
# every target once over its seeds. The list of targets and seed folders is collected in the
# global property KOVA_FUZZ_CORPORA as "target=folder" entries; a target without seeds is
# listed in KOVA_FUZZ_UNSEEDED.
function(kova_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(ARG_CORPUS)
    get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${corpus}")
      message(FATAL_ERROR "kova_fuzz(${name}): no seed folder ${corpus}")
    endif()
    set_property(GLOBAL APPEND PROPERTY KOVA_FUZZ_CORPORA "${name}=${corpus}")
  else()
    set_property(GLOBAL APPEND PROPERTY KOVA_FUZZ_UNSEEDED "${name}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  kova_unity_alone_as_at_home(${ARG_SOURCES})
  # object-size checking with clang 14 miscompiles libstdc++'s vector range assign at -O2.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=object-size)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# kova_fuzz_seed_tests(): one CTest test per fuzz target, labelled "fuzz": the target runs once
# over every input of its seed folder (-runs=0 reads and executes the seeds, then stops; the
# folder is not written to) and fails on a crash, a sanitizer report, a leak or an input that
# takes longer than 60 s. A target without seeds runs once on the empty input. A crashing input
# is saved under <build>/fuzz-artifacts/<target>/. Leak reports skip fontconfig's caches as in
# the tests.
function(kova_fuzz_seed_tests)
  get_property(entries GLOBAL PROPERTY KOVA_FUZZ_CORPORA)
  get_property(unseeded GLOBAL PROPERTY KOVA_FUZZ_UNSEEDED)
  foreach(name IN LISTS unseeded)
    list(APPEND entries "${name}=")
  endforeach()
  # kova_fuzz_targets builds the fuzz targets and what they link, and nothing else: the fuzz
  # stage needs no more.
  add_custom_target(kova_fuzz_targets)
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
    set(name "${CMAKE_MATCH_1}")
    add_dependencies(kova_fuzz_targets ${name})
    set(corpus "${CMAKE_MATCH_2}")
    set(artifacts "${PROJECT_BINARY_DIR}/fuzz-artifacts/${name}")
    file(MAKE_DIRECTORY "${artifacts}")
    add_test(NAME fuzz.${name}
      COMMAND ${name} -runs=0 -timeout=60 -artifact_prefix=${artifacts}/ ${corpus}
      WORKING_DIRECTORY "${artifacts}")
    set_tests_properties(fuzz.${name} PROPERTIES
      LABELS fuzz
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan-suppressions.txt;UBSAN_OPTIONS=print_stacktrace=1")
  endforeach()
endfunction()
