# Project-wide compile options and the helpers every subsystem's CMakeLists.txt uses.

add_library(ossuary_options INTERFACE)
target_include_directories(ossuary_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(ossuary_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
if(OSSUARY_WERROR)
  target_compile_options(ossuary_options INTERFACE -Werror)
endif()
# GCC 12 at -O2 and above warns that libstdc++'s own string concatenation may overlap (a false
# positive in its inlined char_traits, GCC bug 105329); the warning says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  target_compile_options(ossuary_options INTERFACE -Wno-restrict)
endif()
if(OSSUARY_FUZZ)
  # Every library is instrumented for coverage-guided fuzzing; only the targets link libFuzzer's main.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OSSUARY_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # clang 14 cannot emit UBSan's function-type check in coroutine frames together with the fuzzer's
  # coverage ("Cannot represent a difference across sections"), so that one check is left out.
  target_compile_options(ossuary_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ossuary_options INTERFACE -fsanitize=address,undefined)
endif()
if(OSSUARY_SANITIZE)
  target_compile_options(ossuary_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(ossuary_options INTERFACE -fsanitize=address,undefined)
endif()

# ossuary_add_subsystems(layer): add_subdirectory for the layer itself (if it has a CMakeLists.txt)
# or for each of its subfolders that has one, in alphabetical order. Subsystems name their
# dependencies explicitly, so the order inside a layer does not matter.
function(ossuary_add_subsystems layer)
  set(root ${PROJECT_SOURCE_DIR}/${layer})
  if(EXISTS ${root}/CMakeLists.txt)
    add_subdirectory(${root})
    return()
  endif()
  file(GLOB children CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${root}/${child} AND EXISTS ${root}/${child}/CMakeLists.txt)
      add_subdirectory(${root}/${child} ${CMAKE_BINARY_DIR}/${layer}/${child})
    endif()
  endforeach()
endfunction()

# ossuary_library(name SOURCES ... DEPS ...): a static library of one subsystem.
function(ossuary_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ossuary_options ${ARG_DEPS})
endfunction()

# ossuary_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(ossuary_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ossuary_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
