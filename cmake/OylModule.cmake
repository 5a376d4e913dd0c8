# Unity builds (OYL_UNITY_BUILD, which tools/test turns on): each library's
# sources, each test program's sources and each benchmark object set are
# compiled a batch of files at a time in one translation unit, so that the
# headers they share (the standard library, the test framework, the
# engine's own) are parsed and instrumented once per batch instead of once
# per file. Files that cannot share a unit with others (helpers of the same
# name in unnamed namespaces, macros that leak) are listed in
# cmake/OylUnitySkip.cmake and compiled alone. Off by default: a developer
# who edits one file recompiles only that file.
option(OYL_UNITY_BUILD "Compile sources in batches (unity build)" OFF)
set(OYL_UNITY_BATCH 8 CACHE STRING "Files per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/OylUnitySkip.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OylPch.cmake)

# oyl_unity(<Target>...)
#
# Compiles the target's sources in unity batches when OYL_UNITY_BUILD is on,
# except the files that cmake/OylUnitySkip.cmake lists.
function(oyl_unity)
  if(NOT OYL_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OYL_UNITY_BATCH})
    # GCC warns of a class whose member's type lies in an unnamed namespace
    # when the class is not defined in the main file, which in a batch is
    # every source file; the usual build keeps the warning for headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(s ${sources})
      get_filename_component(file ${s} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
      if(rel IN_LIST OYL_UNITY_SKIP)
        set_property(SOURCE ${file} TARGET_DIRECTORY ${target}
          PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# oyl_test_options(<Target>)
#
# The compile options of a test program's own sources.
function(oyl_test_options TARGET)
  # Test sources are mostly test-framework macros: optimizing them costs
  # far more build time (about three times as long per file) than it
  # saves when the tests run; the code under test keeps the build's level.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${TARGET} PRIVATE -O0)
  endif()
  # The undefined-behaviour checks guard the code under test, which keeps
  # them; in the test files they only checked the framework's macros and
  # cost about a quarter of their compile time. Address checks stay, so
  # that a library writing past a buffer a test hands it is caught.
  if(OYL_SANITIZE AND NOT OYL_SANITIZE STREQUAL "thread")
    target_compile_options(${TARGET} PRIVATE -fno-sanitize=undefined,float-cast-overflow)
  endif()
endfunction()

# oyl_register_test(<Program> <Shards>)
#
# Registers a test program with ctest. A long one (shards above 1) becomes
# that many entries, each running every n-th test, so that ctest runs them
# side by side instead of waiting for one program at the end of the run.
function(oyl_register_test PROGRAM SHARDS)
  set(test_env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(SHARDS AND SHARDS GREATER 1)
    math(EXPR last_shard "${SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      add_test(NAME ${PROGRAM}.${shard} COMMAND ${PROGRAM})
      set_tests_properties(${PROGRAM}.${shard} PROPERTIES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        ENVIRONMENT "${test_env};GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    add_test(NAME ${PROGRAM} COMMAND ${PROGRAM})
    set_tests_properties(${PROGRAM} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "${test_env}")
  endif()
endfunction()

# oyl_module(<Module> LIBRARY <SharedName>|STATIC <StaticName>
#            [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...]
#            [TEST_SHARDS <n>] [PCH_HEADERS <Header>...])
#
# A module is compiled once as an OBJECT library (<Module>_obj) from every
# .cpp under src/. That object set is linked into the deliverable (a shared
# library named as the layout names it, or a static library) and into the
# module's test program, which is built from tests/*.cpp. Tests therefore
# reach internal classes without exporting them. The objects belong to this
# module alone: other modules reach them only through its deliverable.
#
# The dependencies are what the module includes and links: PUBLIC_DEPS for
# what its public headers need, PRIVATE_DEPS for what only its sources
# need, TEST_DEPS for what only its tests and fuzzers need. The boundary
# check (ctest ModuleBoundaries) holds every module to them.
#
# PCH_HEADERS: public headers of the module that most of its sources and
# tests include, precompiled for them with the standard ones
# (cmake/OylPch.cmake).
function(oyl_module MODULE)
  cmake_parse_arguments(M "" "LIBRARY;STATIC;TEST_SHARDS" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;PCH_HEADERS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
  add_library(${MODULE}_obj OBJECT ${srcs})
  target_include_directories(${MODULE}_obj
    PUBLIC ${dir}/include
    PRIVATE ${dir}/src)
  target_link_libraries(${MODULE}_obj PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  string(TOUPPER ${MODULE} upper)
  target_compile_definitions(${MODULE}_obj PRIVATE ${upper}_BUILDING=1)
  oyl_unity(${MODULE}_obj)
  oyl_pch(${MODULE}_obj LIBRARY ${M_PCH_HEADERS})

  if(M_LIBRARY)
    add_library(${M_LIBRARY} SHARED $<TARGET_OBJECTS:${MODULE}_obj>)
    set(lib ${M_LIBRARY})
    install(TARGETS ${M_LIBRARY} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  elseif(M_STATIC)
    add_library(${M_STATIC} STATIC $<TARGET_OBJECTS:${MODULE}_obj>)
    set(lib ${M_STATIC})
  else()
    message(FATAL_ERROR "oyl_module(${MODULE}): LIBRARY or STATIC is needed")
  endif()
  # A static library's private dependencies still reach the programs that
  # link it, as link items only.
  target_include_directories(${lib} PUBLIC ${dir}/include)
  target_link_libraries(${lib} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})

  set_property(GLOBAL APPEND PROPERTY OYL_MODULES ${MODULE})
  set_property(GLOBAL PROPERTY OYL_MODULE_${MODULE}_DIR ${dir})
  set_property(GLOBAL PROPERTY OYL_MODULE_${MODULE}_LIB ${lib})
  set_property(GLOBAL PROPERTY OYL_MODULE_${MODULE}_PUBLIC ${M_PUBLIC_DEPS})
  set_property(GLOBAL PROPERTY OYL_MODULE_${MODULE}_PRIVATE ${M_PRIVATE_DEPS})
  set_property(GLOBAL PROPERTY OYL_MODULE_${MODULE}_TEST ${M_TEST_DEPS})

  if(OYL_TESTS)
    file(GLOB test_srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(test_srcs)
      # Files for a reader (actual area trees, checked PDFs) go to the
      # program's build folder, also when it is started from elsewhere. The
      # folder is compiled in one file of its own, so that the other test
      # sources' commands stay as they are (and stay in the compiler cache).
      file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/TestOutputDir.cpp CONTENT
        "// Written by CMake: where this test program leaves files for a reader.\n\
extern const char* const oylTestOutputDir;\n\
const char* const oylTestOutputDir = \"${CMAKE_CURRENT_BINARY_DIR}\";\n\
extern const char* const oylSharedDataDir;\n\
const char* const oylSharedDataDir = \"${OYL_SHARED_DATA_DIR}\";\n")
      add_executable(${MODULE}Tests ${test_srcs} ${CMAKE_CURRENT_BINARY_DIR}/TestOutputDir.cpp)
      # Alone in unity builds too (in a batch, its folder would reach the
      # batch's other sources and keep them out of the cache of another
      # checkout), and without the precompiled header, which it does not use.
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/TestOutputDir.cpp
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
      target_include_directories(${MODULE}Tests PRIVATE ${dir}/src ${dir}/tests
        ${PROJECT_SOURCE_DIR}/testsupport)
      target_link_libraries(${MODULE}Tests PRIVATE ${MODULE}_obj
        ${M_PUBLIC_DEPS} ${M_PRIVATE_DEPS} ${M_TEST_DEPS} OylTestMain GTest::gmock)
      target_compile_definitions(${MODULE}Tests PRIVATE
        OYL_TEST_DATA_DIR="${dir}/tests/data" ${upper}_BUILDING=1)
      oyl_test_options(${MODULE}Tests)
      oyl_unity(${MODULE}Tests)
      oyl_pch(${MODULE}Tests TEST ${M_PCH_HEADERS})
      oyl_register_test(${MODULE}Tests "${M_TEST_SHARDS}")
    endif()
  endif()
endfunction()

# oyl_calls(<Module> <Library> <IncludeDir> [<Target>...])
#
# The module calls functions that the shared <Library> exports, bound
# through the library's public headers in <IncludeDir> alone, without
# linking it: for a library that carries the module inside, whose link
# would otherwise close a cycle. Every target that links the module's
# deliverable links <Library>, except <Library> itself and the <Target>s
# named (the library's object set and the programs that compile its
# objects in). The boundary
# check counts <Library> as a public dependency of the module.
function(oyl_calls MODULE LIBRARY INCLUDE_DIR)
  target_include_directories(${MODULE}_obj PRIVATE ${INCLUDE_DIR})
  get_property(lib GLOBAL PROPERTY OYL_MODULE_${MODULE}_LIB)
  set(tests "")
  foreach(t ${LIBRARY} ${ARGN})
    list(APPEND tests "$<STREQUAL:$<TARGET_PROPERTY:NAME>,${t}>")
  endforeach()
  list(JOIN tests "," tests)
  target_link_libraries(${lib} INTERFACE "$<$<NOT:$<OR:${tests}>>:${LIBRARY}>")
  set_property(GLOBAL APPEND PROPERTY OYL_MODULE_${MODULE}_PUBLIC ${LIBRARY})
endfunction()

# oyl_test_settings(<Module> <Program>)
#
# The program takes the libraries, folders, definitions and options of the
# module's own test program as they stand when the build is generated.
function(oyl_test_settings MODULE PROGRAM)
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${PROGRAM} PROPERTY ${property}
      "$<TARGET_PROPERTY:${MODULE}Tests,${property}>")
  endforeach()
  get_target_property(libs ${MODULE}Tests LINK_LIBRARIES)
  target_link_libraries(${PROGRAM} PRIVATE ${libs})
  oyl_pch(${PROGRAM} TEST)
endfunction()

# oyl_test_subset(<Module> <Program> <TestSource>...)
#
# A second test program of <Module> built from some of its test sources
# (paths relative to the module's folder) with the settings of the module's
# own test program: its libraries, and its folders, definitions and options
# as they stand when the build is generated (settings added after this call
# count too). Left out of the default build: a build that
# needs only these tests (such as the ThreadSanitizer one) names it and
# skips compiling the rest.
function(oyl_test_subset MODULE PROGRAM)
  if(NOT TARGET ${MODULE}Tests)
    return()
  endif()
  set(files "")
  foreach(s ${ARGN})
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  add_executable(${PROGRAM} EXCLUDE_FROM_ALL ${files}
    ${CMAKE_CURRENT_BINARY_DIR}/TestOutputDir.cpp)
  oyl_test_settings(${MODULE} ${PROGRAM})
endfunction()

# oyl_test_program(<Module> <Program> <Folder> [SHARDS <n>])
#
# A further test program of <Module>, built from tests/<Folder>/*.cpp with
# the settings of the module's own test program (as oyl_test_subset takes
# them), part of the default build and registered with ctest (as n entries
# with SHARDS). A feature with many tests of its own keeps them here, so
# that adding to them leaves the unity batches of the module's main test
# program, and so its compiler cache, alone.
function(oyl_test_program MODULE PROGRAM FOLDER)
  cmake_parse_arguments(P "" "SHARDS" "" ${ARGN})
  if(NOT TARGET ${MODULE}Tests)
    return()
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${FOLDER}/*.cpp)
  add_executable(${PROGRAM} ${files} ${CMAKE_CURRENT_BINARY_DIR}/TestOutputDir.cpp)
  oyl_unity(${PROGRAM})
  oyl_test_settings(${MODULE} ${PROGRAM})
  oyl_register_test(${PROGRAM} "${P_SHARDS}")
endfunction()

# oyl_interface(<Target> <Dir>)
#
# Headers that a module shares with others without linking anything, such
# as the caps of its limits: an INTERFACE target whose include folder is
# <Dir>. Modules that include them list <Target> among their dependencies.
function(oyl_interface TARGET DIR)
  add_library(${TARGET} INTERFACE)
  target_include_directories(${TARGET} INTERFACE ${DIR})
  set_property(GLOBAL APPEND PROPERTY OYL_INTERFACES ${TARGET})
  set_property(GLOBAL PROPERTY OYL_INTERFACE_${TARGET}_DIR ${DIR})
endfunction()

# oyl_fuzzer(<Name> <Source> <CorpusDir> [LIBS ...])
#
# A fuzz entry point (LLVMFuzzerTestOneInput). With OYL_FUZZ (clang) it is a
# libFuzzer program, listed for tools/fuzz; otherwise it is linked with the
# standalone runner in fuzz/ (one static library), and ctest replays its
# seed corpus through it as <Name>Corpus. The inputs that once found faults
# stand beside the corpus, in regressions/ instead of corpus/ (kept out of
# every merge), and ctest replays them as <Name>Regressions.
function(oyl_fuzzer NAME SRC CORPUS)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  if(OYL_FUZZ)
    add_executable(${NAME} ${SRC})
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY OYL_FUZZERS "${NAME}=${CORPUS}")
  elseif(OYL_TESTS)
    # The runner is compiled once and linked into every replay program.
    if(NOT TARGET OylFuzzRunner)
      add_library(OylFuzzRunner STATIC ${PROJECT_SOURCE_DIR}/fuzz/StandaloneFuzzRunner.cpp)
    endif()
    add_executable(${NAME} ${SRC})
    target_link_libraries(${NAME} PRIVATE OylFuzzRunner)
    oyl_pch(${NAME} PROGRAM)
    add_test(NAME ${NAME}Corpus COMMAND ${NAME} ${CORPUS})
    string(REGEX REPLACE "/corpus/([^/]+)$" "/regressions/\\1" regressions ${CORPUS})
    if(NOT regressions STREQUAL CORPUS AND IS_DIRECTORY ${regressions})
      add_test(NAME ${NAME}Regressions COMMAND ${NAME} ${regressions})
    endif()
  else()
    return()
  endif()
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${NAME} PRIVATE ${F_LIBS})
endfunction()

# oyl_module_folders(<Module>
#   MODEL <Folder>...
#   WING <Folder> [USES <Wing>...]   (once per wing)
#   DRIVER <Folder>...
#   [PENDING <File>:<Folder>...])
#
# Places the module's folders (src/<Folder>/ with include/<Module>/<Folder>/)
# on floors, which the boundary check holds the module's sources to. The
# model folders include only each other; a wing includes the model and the
# wings its USES names; a driver includes anything of the module. Every
# folder that the module has must be placed; a placed folder need not exist
# yet. PENDING lists the includes still to be removed that break the
# floors: the file (from the module's folder) and the folder whose headers
# it includes. A pending entry that matches no include any more fails the
# check, so the list only shrinks. Declared after oyl_module(<Module>).
function(oyl_module_folders MODULE)
  get_property(dir GLOBAL PROPERTY OYL_MODULE_${MODULE}_DIR)
  if(NOT dir)
    message(FATAL_ERROR "oyl_module_folders(${MODULE}): no such module (declare it first)")
  endif()
  set(floor "")
  set(wing "")
  set(placed "")
  foreach(arg ${ARGN})
    if(arg MATCHES "^(MODEL|WING|DRIVER|USES|PENDING)$")
      if(arg STREQUAL "USES" AND NOT (floor STREQUAL "wing" AND wing))
        message(FATAL_ERROR "oyl_module_folders(${MODULE}): USES follows WING <Folder>")
      endif()
      string(TOLOWER ${arg} floor)
      if(NOT arg STREQUAL "USES")
        set(wing "")
      endif()
    elseif(floor STREQUAL "uses")
      set_property(GLOBAL APPEND PROPERTY OYL_MODULE_${MODULE}_USES_${wing} ${arg})
    elseif(floor STREQUAL "pending")
      if(NOT arg MATCHES "^[^:]+:[^:/]+$")
        message(FATAL_ERROR "oyl_module_folders(${MODULE}): PENDING ${arg} is not <File>:<Folder>")
      endif()
      set_property(GLOBAL APPEND PROPERTY OYL_MODULE_${MODULE}_PENDING ${arg})
    elseif(floor)
      if(arg IN_LIST placed)
        message(FATAL_ERROR "oyl_module_folders(${MODULE}): ${arg} is placed twice")
      endif()
      if(floor STREQUAL "wing")
        if(wing)
          message(FATAL_ERROR "oyl_module_folders(${MODULE}): WING ${wing} ${arg}: a WING names one folder")
        endif()
        set(wing ${arg})
      endif()
      list(APPEND placed ${arg})
      set_property(GLOBAL APPEND PROPERTY OYL_MODULE_${MODULE}_FLOORS "${floor}=${arg}")
    else()
      message(FATAL_ERROR "oyl_module_folders(${MODULE}): ${arg} comes before MODEL, WING or DRIVER")
    endif()
  endforeach()
endfunction()

# oyl_module_headers(<Module> FROM <Dependency> <Pattern>...)
#
# Names the public headers of a dependency (a module) that the module's
# files, its tests included, may include: patterns of paths under the
# dependency's include folder, where * stands for any part of one path
# segment and ** for any path. The boundary check fails any other header of
# that dependency; a dependency not named here is not limited.
function(oyl_module_headers MODULE FROM DEPENDENCY)
  if(NOT FROM STREQUAL "FROM" OR NOT ARGN)
    message(FATAL_ERROR "oyl_module_headers(${MODULE}): FROM <Dependency> <Pattern>...")
  endif()
  list(JOIN ARGN " " patterns)
  set_property(GLOBAL APPEND PROPERTY OYL_MODULE_${MODULE}_HEADERS "${DEPENDENCY}=${patterns}")
endfunction()

# oyl_write_build_maps()
#
# After every module is declared: writes oyl-modules.txt (each module's
# folder, deliverable and dependencies, its folder floors, and the interface
# targets) for the
# boundary check, and with OYL_FUZZ oyl-fuzzers.txt (each fuzz program and
# its seed corpus) for tools/fuzz.
function(oyl_write_build_maps)
  get_property(modules GLOBAL PROPERTY OYL_MODULES)
  get_property(interfaces GLOBAL PROPERTY OYL_INTERFACES)
  set(text "# Written by CMake for tools/check-boundaries: one record a line.\n")
  foreach(m ${modules})
    get_property(dir GLOBAL PROPERTY OYL_MODULE_${m}_DIR)
    get_property(lib GLOBAL PROPERTY OYL_MODULE_${m}_LIB)
    string(APPEND text "module ${m} ${dir} ${lib} $<TARGET_FILE:${lib}>\n")
    foreach(kind PUBLIC PRIVATE TEST)
      get_property(deps GLOBAL PROPERTY OYL_MODULE_${m}_${kind})
      string(TOLOWER ${kind} k)
      foreach(d ${deps})
        string(APPEND text "dep ${m} ${k} ${d}\n")
      endforeach()
    endforeach()
    get_property(floors GLOBAL PROPERTY OYL_MODULE_${m}_FLOORS)
    foreach(entry ${floors})
      string(REPLACE "=" ";" parts "${entry}")
      list(GET parts 0 floor)
      list(GET parts 1 folder)
      string(APPEND text "floor ${m} ${floor} ${folder}\n")
      get_property(uses GLOBAL PROPERTY OYL_MODULE_${m}_USES_${folder})
      if(uses)
        list(JOIN uses " " uses)
        string(APPEND text "uses ${m} ${folder} ${uses}\n")
      endif()
    endforeach()
    get_property(headers GLOBAL PROPERTY OYL_MODULE_${m}_HEADERS)
    foreach(entry ${headers})
      string(REPLACE "=" " " entry "${entry}")
      string(APPEND text "headers ${m} ${entry}\n")
    endforeach()
    get_property(pending GLOBAL PROPERTY OYL_MODULE_${m}_PENDING)
    foreach(entry ${pending})
      string(REGEX REPLACE ":([^:]+)$" " \\1" entry "${entry}")
      string(APPEND text "pending ${m} ${entry}\n")
    endforeach()
  endforeach()
  foreach(t ${interfaces})
    get_property(dir GLOBAL PROPERTY OYL_INTERFACE_${t}_DIR)
    string(APPEND text "interface ${t} ${dir}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/oyl-modules.txt CONTENT "${text}")

  if(OYL_FUZZ)
    get_property(fuzzers GLOBAL PROPERTY OYL_FUZZERS)
    set(text "")
    foreach(f ${fuzzers})
      string(REPLACE "=" ";" parts "${f}")
      list(GET parts 0 name)
      list(GET parts 1 corpus)
      string(APPEND text "${name} $<TARGET_FILE:${name}> ${corpus}\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/oyl-fuzzers.txt CONTENT "${text}")
  endif()
endfunction()
