# Helpers that give every area the same shape: one static library per folder,
# one GoogleTest program per area in tests/<area>/, threaded tests apart.

find_package(GTest REQUIRED)
# The runner of the test programs' entries (tests/support/gtest_program.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# With INTEGRADOR_UNITY, <target>'s sources compile in batches. A file whose
# file-local names clash with another's, or one still changing fast, is kept
# out of its batch with the source property SKIP_UNITY_BUILD_INCLUSION; a
# target set to UNITY_BUILD OFF is compiled file by file.
#
# The batches are our own rather than CMake's: a CMake batch includes its
# sources by absolute path, so its text, and with it every object's cache
# key, differs from one clone to another, and a clone in another folder
# missed the compiler cache for every batch. Ours include them by their path
# from the source root. The batches are made when the target's folder has
# been read to its end, so the folder can still set those properties.
function(_integrador_unity target batch)
  if(INTEGRADOR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON INTEGRADOR_UNITY_BATCH ${batch})
    # In a batch every source is an included file to GCC, so a test fixture
    # in an anonymous namespace "has internal linkage in a header": noise.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _integrador_make_batches ${target})")
  endif()
endfunction()

function(_integrador_make_batches target)
  get_target_property(_unity ${target} UNITY_BUILD)
  if(NOT _unity)
    return()
  endif()
  # CMake's own batching stays off: the batches below replace it.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  get_target_property(_batch ${target} INTEGRADOR_UNITY_BATCH)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_members)
  set(_rest)
  foreach(_item IN LISTS _srcs)
    set(_src "${_item}")
    if(NOT IS_ABSOLUTE "${_src}")
      set(_src "${_dir}/${_src}")
    endif()
    get_source_file_property(_skip "${_src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_generated "${_src}" GENERATED)
    file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_src}")
    if(_skip OR _generated OR NOT _src MATCHES "\\.cpp$" OR _rel MATCHES "^\\.\\.")
      list(APPEND _rest "${_item}")
    else()
      list(APPEND _members "${_rel}")
    endif()
  endforeach()
  list(LENGTH _members _count)
  if(_count LESS 2)
    return()
  endif()
  # The batched sources leave the target (not marked as headers: another
  # target of the folder may compile one of them on its own).
  set_property(TARGET ${target} PROPERTY SOURCES ${_rest})
  if(_batch LESS_EQUAL 0)
    set(_batch ${_count})
  endif()
  set(_index 0)
  set(_text "")
  set(_in_batch 0)
  set(_batches)
  foreach(_rel IN LISTS _members)
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _in_batch "${_in_batch} + 1")
    if(_in_batch EQUAL _batch)
      list(APPEND _batches "${_text}")
      set(_text "")
      set(_in_batch 0)
    endif()
  endforeach()
  if(NOT _text STREQUAL "")
    list(APPEND _batches "${_text}")
  endif()
  foreach(_text IN LISTS _batches)
    set(_out "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${_index}.cpp")
    # Written only when its text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT "${_out}" CONTENT "/* a batch of ${target}'s sources */\n${_text}" @ONLY)
    target_sources(${target} PRIVATE "${_out}")
    math(EXPR _index "${_index} + 1")
  endforeach()
endfunction()

# integrador_library(<target> [DEPS libs...])
# Builds every .cpp below the current folder into one static library.
function(integrador_library target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    # An area whose headers came before its sources.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  _integrador_unity(${target} ${INTEGRADOR_UNITY_BATCH})
  # The standard and run-time headers nearly every source includes, parsed
  # once per library. Writing the precompiled header costs about as much as
  # parsing them, plus tens of megabytes written and read back, so it pays
  # only in a library compiled as several units (files, or unity batches).
  list(LENGTH _srcs _units)
  if(INTEGRADOR_UNITY)
    if(INTEGRADOR_UNITY_BATCH GREATER 0)
      math(EXPR _units "(${_units} + ${INTEGRADOR_UNITY_BATCH} - 1) / ${INTEGRADOR_UNITY_BATCH}")
    else()
      set(_units 1)
    endif()
  endif()
  if(_units GREATER_EQUAL INTEGRADOR_PCH_MIN_UNITS)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string> <vector>
      "${PROJECT_SOURCE_DIR}/platform/rtl/types.h" "${PROJECT_SOURCE_DIR}/platform/rtl/ustring.h"
      "${PROJECT_SOURCE_DIR}/platform/rtl/except.h" "${PROJECT_SOURCE_DIR}/platform/rtl/object.h"
      "${PROJECT_SOURCE_DIR}/platform/rtl/classes.h")
  endif()
  set_property(GLOBAL APPEND PROPERTY INTEGRADOR_LIBRARIES ${target})
  if(INTEGRADOR_THREADS_ONLY)
    # Built only when a threaded test program links it.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# Test code is glue around the libraries under test, which keep their
# optimisation: optimising the glue buys nothing at run time and costs a
# third of its compile time. Every test program shares one precompiled
# header, built once.
function(_integrador_test_pch)
  if(TARGET integrador_test_pch)
    return()
  endif()
  set(_src "${CMAKE_BINARY_DIR}/integrador_test_pch.cpp")
  file(WRITE "${_src}" "// The shared precompiled header of the test programs.\n")
  add_library(integrador_test_pch OBJECT "${_src}")
  target_link_libraries(integrador_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(integrador_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
  # -pthread (that is, _REENTRANT) as every user has it: the programs over
  # the drawing libraries get it from pango's flags, the others from here. A
  # header precompiled with other macros than its user's is silently skipped
  # by GCC and refused by clang.
  target_compile_options(integrador_test_pch PRIVATE -O0 -pthread)
endfunction()

function(_integrador_test_program name area labels)
  _integrador_test_pch()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${_INTEGRADOR_TEST_LIBS} integrador_test_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM integrador_test_pch)
  target_compile_options(${name} PRIVATE -O0 -pthread)
  _integrador_unity(${name} ${INTEGRADOR_UNITY_TEST_BATCH})
  # The entries are made when the folder is read to its end, so that the
  # folder can still mark the program (integrador_postgres_tests, SHARDS).
  # A deferred call reads its variables when it runs: the values go in now.
  string(REPLACE ";" " " _labels "${labels}")
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _integrador_program_entries ${name} ${area} ${_labels})")
endfunction()

# A test program runs as a few ctest entries, not one per test: a test takes
# milliseconds, a process start with its libraries' set-up (fonts, display,
# sanitizer) a good part of a second, which across thousands of tests was
# most of the suite's time. The entries of one program are its shards
# (GoogleTest's own GTEST_TOTAL_SHARDS), so a parallel ctest still spreads a
# long program over the cores; a program marked by integrador_postgres_tests
# has its tests named after PostgreSQL in entries of their own, on the
# suite's server. Every entry goes through tests/support/gtest_program.py,
# which fails one that ran no test and prints only the failures.
function(_integrador_program_entries name area)
  set(labels ${ARGN})
  string(REGEX REPLACE "^${area}_" "" _kind "${name}")
  string(REGEX REPLACE "_?tests$" "" _kind "${_kind}")
  if(_kind STREQUAL "")
    set(_kind "tests")
  endif()
  get_target_property(_shards ${name} INTEGRADOR_TEST_SHARDS)
  if(NOT _shards)
    set(_shards 1)
  endif()
  get_target_property(_postgres ${name} INTEGRADOR_POSTGRES)
  set(_pg_filter "*ostgres*:*OSTGRES*")
  set(_runner ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/tests/support/gtest_program.py")
  set(_variants plain)
  if(_postgres)
    list(APPEND _variants postgres)
  endif()
  foreach(_variant IN LISTS _variants)
    set(_args "--gtest_brief=1")
    set(_base "${area}.${_kind}")
    set(_labels ${labels})
    if(_postgres AND _variant STREQUAL "plain")
      list(APPEND _args "--gtest_filter=-${_pg_filter}")
    elseif(_variant STREQUAL "postgres")
      list(APPEND _args "--gtest_filter=${_pg_filter}")
      string(APPEND _base ".postgres")
      list(APPEND _labels postgres)
    endif()
    foreach(_i RANGE 1 ${_shards})
      set(_test "${_base}")
      if(_shards GREATER 1)
        string(APPEND _test ".${_i}")
      endif()
      math(EXPR _index "${_i} - 1")
      add_test(NAME ${_test} COMMAND ${_runner} "$<TARGET_FILE:${name}>" ${_args})
      set(_env "GTEST_TOTAL_SHARDS=${_shards}" "GTEST_SHARD_INDEX=${_index}")
      if(_variant STREQUAL "postgres")
        list(APPEND _env "PG_TEST_ENV=${CMAKE_BINARY_DIR}/pg-test/env")
        set_tests_properties(${_test} PROPERTIES FIXTURES_REQUIRED postgres_server)
      endif()
      set_tests_properties(${_test} PROPERTIES LABELS "${_labels}" TIMEOUT 900
        ENVIRONMENT "${_env}"
        SKIP_REGULAR_EXPRESSION "gtest_program: SKIPPED [0-9]+ of [0-9]+ selected tests")
    endforeach()
  endforeach()
endfunction()

# integrador_tests(<area> LIBS libs... [LABELS extra...] [SHARDS n] [THREADS_SHARDS n])
# tests/<area>/*.cpp form <area>_tests; tests/<area>/threads/*.cpp form
# <area>_threads_tests with the extra label "threads". A program runs as n
# ctest entries (1 by default), each a shard of its tests.
function(integrador_tests area)
  cmake_parse_arguments(A "" "SHARDS;THREADS_SHARDS" "LIBS;LABELS" ${ARGN})
  set(_INTEGRADOR_TEST_LIBS ${A_LIBS})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_srcs AND NOT INTEGRADOR_THREADS_ONLY)
    set(_labels ${area} ${A_LABELS})
    _integrador_test_program(${area}_tests ${area} "${_labels}" ${_srcs})
    if(A_SHARDS)
      set_target_properties(${area}_tests PROPERTIES INTEGRADOR_TEST_SHARDS ${A_SHARDS})
    endif()
  endif()
  file(GLOB _tsrcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/threads/*.cpp")
  if(_tsrcs)
    set(_labels ${area} threads ${A_LABELS})
    _integrador_test_program(${area}_threads_tests ${area} "${_labels}" ${_tsrcs})
    if(A_THREADS_SHARDS)
      set_target_properties(${area}_threads_tests PROPERTIES INTEGRADOR_TEST_SHARDS ${A_THREADS_SHARDS})
    endif()
  endif()
endfunction()
