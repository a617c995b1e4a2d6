# Shared build helpers: one static library per module, one test binary per test folder.

add_library(zentak_warnings INTERFACE)
target_compile_options(zentak_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)

# zentak_module(<target> [DEPS public-deps...] [PRIVATE_DEPS private-deps...])
# Compiles every .cpp below the calling folder into a static library.
function(zentak_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS} zentak_warnings)
endfunction()

# zentak_test_dir(<target> DEPS libs...)
# Builds every .cpp of the calling test folder into one GoogleTest binary.
function(zentak_test_dir name)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet, skipped")
    return()
  endif()
  foreach(dep IN LISTS T_DEPS)
    if(NOT TARGET ${dep} AND NOT dep MATCHES "::")
      message(STATUS "${name}: ${dep} not built yet, skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main zentak_warnings)
  target_compile_definitions(${name} PRIVATE
    ZENTAK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZENTAK_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ZENTAK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES LABELS "${T_LABELS}")
endfunction()
