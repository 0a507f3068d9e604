# Helpers shared by every module's CMakeLists.txt.

set(NIGHTPAW_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12 reports false bounds and overflow warnings inside libstdc++'s string code when it inlines
# at -O2 and above; they are not about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND NIGHTPAW_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
endif()
# Test programs are light code over the optimised engine: optimising them hard costs more build
# time than it saves in test time.
set(NIGHTPAW_TEST_OPTIMIZE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
set_property(GLOBAL PROPERTY NIGHTPAW_MODULES "")

# np_module(<name> [DEPS targets...] [BACKENDS targets...])
# Builds every .cpp under the calling folder into the object library np_<name>. Modules register
# their component types from static initialisers, so executables link their objects directly
# (see np_link_modules) rather than through an archive that would drop them.
# DEPS are the modules and libraries the module's own headers expose (PUBLIC). BACKENDS are the
# libraries it wraps: PRIVATE, so their headers stay out of reach of every module and game source
# above; executables still link them (CMake carries an object library's PRIVATE libraries as
# link-only dependencies).
function(np_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;BACKENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(np_${name} OBJECT ${sources})
  target_compile_options(np_${name} PRIVATE ${NIGHTPAW_WARNINGS})
  target_include_directories(np_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(np_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_BACKENDS})
  np_use_pch(np_${name})
  set_property(GLOBAL APPEND PROPERTY NIGHTPAW_MODULES np_${name})
endfunction()

# np_use_pch(<target>): the engine's precompiled header, built once (by np_core, the first module)
# and shared by every library of the engine and the game: one header instead of one per target.
# Targets that share it keep the same compile options; their own include folders and definitions
# do not reach into the header.
function(np_use_pch target)
  if(target STREQUAL "np_core")
    target_precompile_headers(np_core PRIVATE "${CMAKE_SOURCE_DIR}/src/engine/core/pch.hpp")
  else()
    target_precompile_headers(${target} REUSE_FROM np_core)
  endif()
endfunction()

# Collects the given modules and every module they depend on, dependencies last.
function(_np_module_closure out)
  get_property(all GLOBAL PROPERTY NIGHTPAW_MODULES)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue m)
    if(NOT m IN_LIST all OR m IN_LIST result)
      continue()
    endif()
    list(APPEND result ${m})
    get_target_property(deps ${m} LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links the objects of the given modules and of everything they depend on.
function(np_link_modules target)
  _np_module_closure(mods ${ARGN})
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()

# Links every module defined so far.
function(np_link_all_modules target)
  get_property(mods GLOBAL PROPERTY NIGHTPAW_MODULES)
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()

# np_test(<name> SOURCES... [DEPS modules...]) — one GoogleTest executable registered in CTest.
function(np_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${NIGHTPAW_WARNINGS} ${NIGHTPAW_TEST_OPTIMIZE})
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  if(ARG_DEPS)
    np_link_modules(test_${name} ${ARG_DEPS})
  else()
    np_link_all_modules(test_${name})
  endif()
  target_link_libraries(test_${name} PRIVATE np_testsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  target_precompile_headers(test_${name} REUSE_FROM np_testsupport)  # the tests' header, with GoogleTest
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "NIGHTPAW_ASSETS=${CMAKE_SOURCE_DIR}/assets;NIGHTPAW_GENERATED=${NIGHTPAW_GENERATED_DIR};ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
