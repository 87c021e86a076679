# The shell's views and orientation conversions: library KorvMCoreView, sources in
# source/view/, tests in tests/view/.

file(GLOB_RECURSE korv_view_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/source/view/*.cpp)
add_library(KorvMCoreView STATIC ${korv_view_sources})
target_include_directories(KorvMCoreView
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreView PUBLIC KorvMCoreSystem KorvMemory plat)

file(GLOB korv_view_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/view/*.cpp)
if(korv_view_tests AND KORV_BUILD_TESTS)
  korv_add_test(KorvMCoreView_tests SOURCES ${korv_view_tests} LIBS KorvMCoreView)
  target_include_directories(KorvMCoreView_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
endif()
