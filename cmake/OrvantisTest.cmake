# orvantis_add_test(NAME SOURCES... LIBS...): one GoogleTest executable registered with CTest.
function(orvantis_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORVANTIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             ORVANTIS_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                                             ORVANTIS_SOURCE="${PROJECT_SOURCE_DIR}"
                                             ORVANTIS_VERSION="${PROJECT_VERSION}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
