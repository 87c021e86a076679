# The shell's message ids and reference-counted message records: library
# KorvMCoreMessages, sources in source/messages/, tests in tests/messages/.

file(GLOB_RECURSE korv_messages_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/messages/*.cpp)
add_library(KorvMCoreMessages STATIC ${korv_messages_sources})
target_include_directories(KorvMCoreMessages
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreMessages PUBLIC KorvMessage KorvMemory)

file(GLOB korv_messages_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/messages/*.cpp)
if(korv_messages_tests)
  korv_add_test(KorvMCoreMessages_tests SOURCES ${korv_messages_tests} LIBS KorvMCoreMessages)
endif()
