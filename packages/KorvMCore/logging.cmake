# The shell's logging: its connection to the trace library at launch and termination and its
# record formatter. Library KorvMCoreLogging, sources in source/logging/, tests in
# tests/logging/ (they share the trace library's test doubles).

file(GLOB_RECURSE korv_logging_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/logging/*.cpp)
add_library(KorvMCoreLogging STATIC ${korv_logging_sources})
target_include_directories(KorvMCoreLogging PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(KorvMCoreLogging PUBLIC KorvTrace KorvStdC KorvMCoreAllocator)

file(GLOB korv_logging_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/logging/*.cpp)
if(korv_logging_tests)
  set(korv_trace_test_support ${CMAKE_CURRENT_LIST_DIR}/../KorvTrace/tests)
  korv_add_test(KorvMCoreLogging_tests
                SOURCES ${korv_logging_tests} ${korv_trace_test_support}/TraceTestSupport.cpp
                LIBS KorvMCoreLogging)
  if(TARGET KorvMCoreLogging_tests)
    target_include_directories(KorvMCoreLogging_tests PRIVATE ${korv_trace_test_support})
  endif()
endif()
