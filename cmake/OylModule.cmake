# oyl_module(<Module> LIBRARY <SharedName>|STATIC <StaticName>
#            [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# A module is compiled once as an OBJECT library (<Module>_obj) from every
# .cpp under src/. That object set is linked into the deliverable (a shared
# library named as the layout names it, or a static library) and into the
# module's test program, which is built from tests/*.cpp. Tests therefore
# reach internal classes without exporting them.
function(oyl_module MODULE)
  cmake_parse_arguments(M "" "LIBRARY;STATIC" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
  add_library(${MODULE}_obj OBJECT ${srcs})
  target_include_directories(${MODULE}_obj
    PUBLIC ${dir}/include
    PRIVATE ${dir}/src)
  target_link_libraries(${MODULE}_obj PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  string(TOUPPER ${MODULE} upper)
  target_compile_definitions(${MODULE}_obj PRIVATE ${upper}_BUILDING=1)

  if(M_LIBRARY)
    add_library(${M_LIBRARY} SHARED $<TARGET_OBJECTS:${MODULE}_obj>)
    target_include_directories(${M_LIBRARY} PUBLIC ${dir}/include)
    target_link_libraries(${M_LIBRARY} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    set(lib ${M_LIBRARY})
  elseif(M_STATIC)
    add_library(${M_STATIC} STATIC $<TARGET_OBJECTS:${MODULE}_obj>)
    target_include_directories(${M_STATIC} PUBLIC ${dir}/include)
    target_link_libraries(${M_STATIC} PUBLIC ${M_PUBLIC_DEPS} ${M_PRIVATE_DEPS})
    set(lib ${M_STATIC})
  endif()
  set_property(GLOBAL APPEND PROPERTY OYL_MODULES ${MODULE})

  if(OYL_TESTS)
    file(GLOB test_srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(test_srcs)
      add_executable(${MODULE}Tests ${test_srcs})
      target_include_directories(${MODULE}Tests PRIVATE ${dir}/src ${dir}/tests
        ${PROJECT_SOURCE_DIR}/testsupport)
      target_link_libraries(${MODULE}Tests PRIVATE ${MODULE}_obj
        ${M_PUBLIC_DEPS} ${M_PRIVATE_DEPS} ${M_TEST_DEPS} GTest::gtest_main GTest::gmock)
      target_compile_definitions(${MODULE}Tests PRIVATE
        OYL_TEST_DATA_DIR="${dir}/tests/data" ${upper}_BUILDING=1)
      add_test(NAME ${MODULE}Tests COMMAND ${MODULE}Tests)
      set_tests_properties(${MODULE}Tests PROPERTIES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
    endif()
  endif()
endfunction()

# oyl_fuzzer(<Name> <Source> <CorpusDir> [LIBS ...])
#
# A fuzz entry point (LLVMFuzzerTestOneInput). With OYL_FUZZ (clang) it is a
# libFuzzer program; otherwise it is linked with the standalone runner in
# fuzz/, and ctest replays its seed corpus through it as <Name>Corpus.
function(oyl_fuzzer NAME SRC CORPUS)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  if(OYL_FUZZ)
    add_executable(${NAME} ${SRC})
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer)
  elseif(OYL_TESTS)
    add_executable(${NAME} ${SRC} ${PROJECT_SOURCE_DIR}/fuzz/StandaloneFuzzRunner.cpp)
    add_test(NAME ${NAME}Corpus COMMAND ${NAME} ${CORPUS})
  else()
    return()
  endif()
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${NAME} PRIVATE ${F_LIBS})
endfunction()
