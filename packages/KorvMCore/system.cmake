# The shell's system object, modules and module manager, life cycle, power manager,
# vibrator and web browser launcher: library KorvMCoreSystem, sources in source/system/,
# source/lifecycle/ and source/power/, tests in the same folders below tests/.

file(GLOB_RECURSE korv_system_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/system/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/source/lifecycle/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/source/power/*.cpp)
add_library(KorvMCoreSystem STATIC ${korv_system_sources})
target_include_directories(KorvMCoreSystem
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreSystem
                      PUBLIC KorvMCoreMessages KorvMCoreProperties KorvMessage KorvStdC KorvThread KorvMemory plat
                             $<TARGET_NAME_IF_EXISTS:KorvMCoreAllocator>)

file(GLOB korv_system_tests CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/tests/system/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/tests/lifecycle/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/tests/power/*.cpp)
if(korv_system_tests AND KORV_BUILD_TESTS)
  korv_add_test(KorvMCoreSystem_tests SOURCES ${korv_system_tests} LIBS KorvMCoreSystem)
  target_include_directories(KorvMCoreSystem_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
endif()
