# The shell's allocation layer: library KorvMCoreAllocator (the root heap "Default", the
# default core allocator over it, the named allocation operators and the memory logger),
# sources in source/allocator/, tests in tests/allocator/; and KorvMCoreGlobalNew, the
# replaced global operators in source/new/, linked as objects into every executable of the
# project (korv_link_global_new) so that no link step can leave them out.

file(GLOB korv_allocator_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/source/allocator/*.cpp)
add_library(KorvMCoreAllocator STATIC ${korv_allocator_sources})
target_include_directories(KorvMCoreAllocator PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(KorvMCoreAllocator PUBLIC KorvMemory QrMalloc)
target_compile_definitions(KorvMCoreAllocator
  PUBLIC KORV_REPLACE_GLOBAL_NEW=$<BOOL:${KORV_REPLACE_GLOBAL_NEW}>)

add_library(KorvMCoreGlobalNew OBJECT ${CMAKE_CURRENT_LIST_DIR}/source/new/GlobalOperators.cpp)
target_link_libraries(KorvMCoreGlobalNew PUBLIC KorvMCoreAllocator)

file(GLOB korv_allocator_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/allocator/*.cpp)
if(korv_allocator_tests)
  korv_add_test(KorvMCoreAllocator_tests SOURCES ${korv_allocator_tests} LIBS KorvMCoreAllocator)
endif()
