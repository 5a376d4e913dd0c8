# Precompiled headers (OYL_PCH, on with unity builds under GCC): the
# standard library, ICU's string classes and, for test programs, the test
# framework are parsed once per build instead of once per translation unit:
# in a library's unit they took about a third of its compile time. GCC
# takes a precompiled header only from a compilation with the same code
# generation (position-independent code, sanitizers, optimization), so one
# set is compiled for each kind of target (the libraries' object sets, the
# test programs, ...), each in an empty host target with their options,
# and the targets of that kind reuse it. The headers listed here are seen by every unit of those
# targets before its own: only headers that change nothing by being seen
# first belong here (no project header, no macro a source defines first).
# A compiler cache keeps such units only with the sloppiness that
# CMakeLists.txt gives it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND OYL_UNITY_BUILD)
  set(oyl_pch_default ON)
else()
  set(oyl_pch_default OFF)
endif()
option(OYL_PCH "Precompiled standard headers for the libraries and test programs" ${oyl_pch_default})

set(OYL_PCH_LIBRARY_HEADERS
  <algorithm> <array> <atomic> <climits> <cmath> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <functional> <iosfwd> <istream> <list> <map>
  <memory> <mutex> <new> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <vector> <unicode/uchar.h> <unicode/unistr.h>)
set(OYL_PCH_TEST_HEADERS ${OYL_PCH_LIBRARY_HEADERS}
  <filesystem> <fstream> <iterator> <sstream> <thread> <gtest/gtest.h>)

# oyl_pch_host(<Host> <Header>...): an object library of one empty unit
# that compiles the precompiled header for the targets that reuse it.
function(oyl_pch_host HOST)
  set(empty ${CMAKE_BINARY_DIR}/OylPchHost.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// Written by CMake: the unit of the precompiled header hosts.\n")
  endif()
  add_library(${HOST} OBJECT EXCLUDE_FROM_ALL ${empty})
  list(TRANSFORM ARGN REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${HOST} PRIVATE ${ARGN})
endfunction()

# oyl_pch_hosts(): the hosts, declared where the build's own options are
# set and no folder adds any (the top folder, before the modules).
function(oyl_pch_hosts)
  if(NOT OYL_PCH)
    return()
  endif()
  # The libraries' object sets.
  oyl_pch_host(OylPchLibrary ${OYL_PCH_LIBRARY_HEADERS})
  target_link_libraries(OylPchLibrary PRIVATE ICU::uc)
  # Programs built at the build's level (the fuzz entry points): an
  # executable's code is position-independent, not shared.
  oyl_pch_host(OylPchProgram ${OYL_PCH_LIBRARY_HEADERS})
  set_target_properties(OylPchProgram PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(OylPchProgram PRIVATE -fPIE)
  target_link_libraries(OylPchProgram PRIVATE ICU::uc)
  # Sources only compiled (cmake/OylCompileOnly.cmake), with its options.
  oyl_pch_host(OylPchCompileOnly ${OYL_PCH_LIBRARY_HEADERS})
  target_compile_options(OylPchCompileOnly PRIVATE -O0 -fno-sanitize=all)
  target_link_libraries(OylPchCompileOnly PRIVATE ICU::uc)
  if(OYL_TESTS)
    # The test programs, with their options.
    oyl_pch_host(OylPchTest ${OYL_PCH_TEST_HEADERS})
    set_target_properties(OylPchTest PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(OylPchTest PRIVATE -fPIE)
    oyl_test_options(OylPchTest)
    target_link_libraries(OylPchTest PRIVATE ICU::uc GTest::gtest)
  endif()
endfunction()

# oyl_pch(<Target> LIBRARY|PROGRAM|COMPILE_ONLY|TEST [<Header>...]): the
# target reuses the precompiled header of its kind; with headers named (a
# module's own public headers that most of its units include), it compiles
# one of its own instead, of its kind's headers and those.
function(oyl_pch TARGET KIND)
  if(NOT OYL_PCH)
    return()
  endif()
  set(hosts LIBRARY OylPchLibrary PROGRAM OylPchProgram COMPILE_ONLY OylPchCompileOnly
    TEST OylPchTest)
  list(FIND hosts ${KIND} at)
  if(at LESS 0 OR KIND MATCHES "^OylPch")
    message(FATAL_ERROR "oyl_pch(${TARGET}): LIBRARY, PROGRAM, COMPILE_ONLY or TEST is needed")
  endif()
  math(EXPR at "${at} + 1")
  list(GET hosts ${at} host)
  if(ARGN)
    if(KIND STREQUAL "TEST")
      set(headers ${OYL_PCH_TEST_HEADERS} ${ARGN})
    else()
      set(headers ${OYL_PCH_LIBRARY_HEADERS} ${ARGN})
    endif()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_precompile_headers(${TARGET} PRIVATE ${headers})
  else()
    target_precompile_headers(${TARGET} REUSE_FROM ${host})
  endif()
endfunction()
