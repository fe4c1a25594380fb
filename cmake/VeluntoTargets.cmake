# Helpers that keep the per-folder CMake files short. Sources are collected by glob so that adding a
# class is adding its two files.

function(velunto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  if(VELUNTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# velunto_library(NAME DIR dir [DIRS more dirs...] [EXCLUDE files...] LIBS deps...): a static library of
# every .cpp/.h in the folders (recursively), but the excluded files.
function(velunto_library name)
  cmake_parse_arguments(ARG "" "DIR" "DIRS;EXCLUDE;LIBS" ${ARGN})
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
endfunction()

# velunto_test(NAME DIR dir LIBS deps...): one GoogleTest executable of every .cpp in DIR, registered
# with ctest test by test. Tests run on the offscreen platform (the shared test main sets it).
function(velunto_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE velunto_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/GtestQtPrinters.h)
  velunto_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1"
                                  TIMEOUT 120)
endfunction()

include(GoogleTest)
