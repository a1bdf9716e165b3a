# Helpers shared by every part of the tree.

# Warnings for our own code only.
add_library(brawler_warnings INTERFACE)
# Warnings are errors with the project's compiler (g++); other compilers (the clang fuzz build) warn.
target_compile_options(brawler_warnings INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(brawler_warnings INTERFACE -Werror)
endif()

# brawler_library(NAME SOURCES ... DEPS ...): a library of game or engine code.
# Components register themselves from static initialisers, so the libraries are shared
# (nothing is dropped at link time) and every program links all of them (see brawler_link).
# The browser build links statically instead, keeping every object with --whole-archive.
function(brawler_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(EMSCRIPTEN)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE brawler_warnings)
  set_property(GLOBAL APPEND PROPERTY BRAWLER_LIBRARIES ${name})
endfunction()

# brawler_link(TARGET): links every brawler library into a program.
function(brawler_link target)
  get_property(libs GLOBAL PROPERTY BRAWLER_LIBRARIES)
  if(EMSCRIPTEN)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${libs} -Wl,--no-whole-archive)
  else()
    target_link_options(${target} PRIVATE -Wl,--no-as-needed)
    target_link_libraries(${target} PRIVATE ${libs})
  endif()
  target_link_libraries(${target} PRIVATE brawler_warnings)
endfunction()

# brawler_test(NAME SOURCES ...): a GoogleTest program; each case runs in its own process.
function(brawler_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  brawler_link(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE BRAWLER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
                                  ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null")
endfunction()
