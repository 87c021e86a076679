# The shell's platform properties and its ini configuration parser: library
# KorvMCoreProperties, sources in source/properties/, tests in tests/properties/.

file(GLOB_RECURSE korv_properties_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/source/properties/*.cpp)
add_library(KorvMCoreProperties STATIC ${korv_properties_sources})
target_include_directories(KorvMCoreProperties
                           PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
                           PRIVATE ${CMAKE_CURRENT_LIST_DIR}/source)
target_link_libraries(KorvMCoreProperties PUBLIC KorvMemory KorvIO KorvMIO KorvStdC plat)
# The process default allocator (ICoreAllocator::GetDefaultAllocator) comes from the shell's
# allocation layer when this tree has it.
target_link_libraries(KorvMCoreProperties PUBLIC KorvMCoreAllocator)

file(GLOB korv_properties_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/properties/*.cpp)
if(korv_properties_tests)
  korv_add_test(KorvMCoreProperties_tests SOURCES ${korv_properties_tests} LIBS KorvMCoreProperties)
endif()
