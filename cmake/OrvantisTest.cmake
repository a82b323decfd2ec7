# orvantis_add_test(NAME SOURCES... LIBS... [PROPERTIES...]): one GoogleTest executable
# registered with CTest, its tests given the CTest properties.
function(orvantis_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ORVANTIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             ORVANTIS_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                                             ORVANTIS_SOURCE="${PROJECT_SOURCE_DIR}"
                                             ORVANTIS_VERSION="${PROJECT_VERSION}")
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
