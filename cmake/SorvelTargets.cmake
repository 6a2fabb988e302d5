# Helpers shared by every folder's CMakeLists.txt.

# sorvel_add_library(name SOURCES ... [DEPS ...])
# A static library of engine internals; its include root is the repository
# root, so code includes "engine/foundation/memory_stream.h".
function(sorvel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# sorvel_add_gtest(name SOURCES ... [DEPS ...])
# One test executable per folder; each TEST becomes its own CTest case so
# that `ctest -j` spreads them over the cores.
function(sorvel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    SORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SORVEL_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    SORVEL_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SORVEL_TEST_OUTPUT_DIR=${PROJECT_BINARY_DIR}/test-output")
endfunction()

# sorvel_add_benchmark(name SOURCES ... [DEPS ...])
function(sorvel_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()
