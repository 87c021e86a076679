# The shell's input and device modules: touch screen, accelerometer, device and its
# orientation handler, keyboards and the location delegate. Library KorvMCoreInput, sources in
# source/input/ and source/device/, tests in tests/input/.

file(GLOB_RECURSE korv_input_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/input/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/source/device/*.cpp)
add_library(KorvMCoreInput STATIC ${korv_input_sources})
target_include_directories(KorvMCoreInput
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreInput PUBLIC KorvMCoreSystem KorvMCoreView KorvMCoreMessages KorvMemory plat)

file(GLOB korv_input_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/input/*.cpp)
if(korv_input_tests AND KORV_BUILD_TESTS)
  korv_add_test(KorvMCoreInput_tests SOURCES ${korv_input_tests} LIBS KorvMCoreInput)
  target_include_directories(KorvMCoreInput_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
endif()
