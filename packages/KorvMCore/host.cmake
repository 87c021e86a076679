# The shell's host side: the application delegate (process start and life-cycle callbacks),
# the OpenGL ES view with its frame driver and renderers, and the display module. Library
# KorvMCoreHost, sources in source/host/ and source/display/, tests in tests/host/ and
# tests/display/.

file(GLOB_RECURSE korv_host_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/host/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/source/display/*.cpp)
add_library(KorvMCoreHost STATIC ${korv_host_sources})
target_include_directories(KorvMCoreHost
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreHost PUBLIC KorvMCoreView KorvMCoreSystem KorvMCoreLogging KorvMCoreInput KorvMGraphics
                                           KorvMemory plat)

file(GLOB korv_host_tests CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/tests/host/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/tests/display/*.cpp)
if(korv_host_tests AND KORV_BUILD_TESTS)
  # The test program's registration hook comes from the system tests' support.
  korv_add_test(KorvMCoreHost_tests
                SOURCES ${korv_host_tests} ${CMAKE_CURRENT_LIST_DIR}/tests/system/TestBootstrap.cpp
                LIBS KorvMCoreHost PkgConfig::PLAT_GLES1 PkgConfig::PLAT_EGL PkgConfig::PLAT_PNG)
  if(TARGET KorvMCoreHost_tests)
    target_include_directories(KorvMCoreHost_tests PRIVATE
                               ${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_LIST_DIR}/../plat/tests)
  endif()
endif()
