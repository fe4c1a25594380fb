include(${CMAKE_CURRENT_LIST_DIR}/VeluntoPrecompiled.cmake)

# Helpers that keep the per-folder CMake files short. Sources are collected by glob so that adding a
# class is adding its two files.

function(velunto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  if(VELUNTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Unity builds: each library and test program compiles its files in batches, one compiler run a batch, so the
# Qt and standard headers are parsed once a batch instead of once a file (parsing is most of a file's compile).
# File-local names therefore must not collide within a library (no two files with the same anonymous-namespace
# helper). Off for a build folder that edits one file over and over and wants the smallest recompile.
option(VELUNTO_UNITY_BUILD "Compile each library's and test program's files in batches" ON)
set(VELUNTO_UNITY_BATCH_SIZE 8 CACHE STRING "Files compiled together in one unity batch")

function(velunto_unity target)
  if(VELUNTO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELUNTO_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Test code (the tests and their support libraries) compiles at a lighter optimisation than the product code
# it exercises, which keeps the build type of the README, and with line tables only (-g1: enough for a
# debugger's backtrace and the sanitizers' reports, about a third less compile time than full debug info).
function(velunto_test_code target)
  target_compile_options(${target} PRIVATE -Og -g1)
  # A fixture in an anonymous namespace is the usual form of a test file; batched into one unity file, GCC would
  # take it for a header's and warn that the tests derived from it use an anonymous type.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# velunto_library(NAME DIR dir [DIRS more dirs...] [EXCLUDE files...] LIBS deps... [PRECOMPILE list] [TEST_CODE]):
# a static library of every .cpp/.h in the folders (recursively), but the excluded files; PRECOMPILE names its
# layer's precompiled header (cmake/VeluntoPrecompiled.cmake, used when those are on).
function(velunto_library name)
  cmake_parse_arguments(ARG "TEST_CODE" "DIR;PRECOMPILE" "DIRS;EXCLUDE;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIR ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    # A file, or a folder with everything below it.
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}(/.*)?$")
  endforeach()
  if(NOT sources)
    # A folder whose classes have not arrived yet: an empty target keeps its dependents linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  velunto_warnings(${name})
  velunto_unity(${name})
  if(ARG_TEST_CODE)
    velunto_test_code(${name})
  endif()
  if(ARG_PRECOMPILE)
    velunto_precompile(${name} ${ARG_PRECOMPILE})
  endif()
endfunction()

# velunto_test(NAME DIR dir LIBS deps... [SHARDS n]): one GoogleTest executable of every .cpp in DIR. ctest
# runs it as n entries (default 1), each a GoogleTest shard of its tests in one process: a test process
# starts the app's singletons and a sandbox, which costs more than most tests, and every test leaves the
# process as it found it. Tests run on the offscreen platform (the shared test main sets it). An entry has no
# time-out of its own, so ctest's --timeout holds for it; the shared test main stops one hung test sooner.
function(velunto_test name)
  cmake_parse_arguments(ARG "" "DIR;SHARDS" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE velunto_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/GtestQtPrinters.h)
  velunto_warnings(${name})
  velunto_test_code(${name})
  velunto_unity(${name})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(entry ${name})
    if(ARG_SHARDS GREATER 1)
      set(entry ${name}.${shard})
    endif()
    add_test(NAME ${entry} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

