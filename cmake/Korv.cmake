# Build conventions shared by every library of the project.

find_program(KORV_CCACHE ccache)
if(KORV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KORV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KORV_CCACHE})
endif()

find_package(Threads REQUIRED)

# gold links the project's programs in about 40 % less time than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" KORV_HAS_GOLD)
option(KORV_USE_GOLD "Link with gold where the toolchain has it" ON)
if(KORV_USE_GOLD AND KORV_HAS_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

if(KORV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KORV_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    set(KORV_BUILD_BENCHMARKS OFF)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The build is warning-free and stays so: with GCC, the compiler the project is built with, a
# warning in the project's own files fails the build. Imported libraries' headers come in as
# system headers, whose warnings the compiler keeps to itself. Other compilers (clang for the
# fuzzers) warn about other things and only warn. -DKORV_WERROR=OFF turns it off for a try-out.
# The sanitizer builds only warn too: the sanitizers' checks inlined into the code make GCC's
# flow analysis see array bounds and uninitialised values that are not there (in the standard
# library's own headers as well).
option(KORV_WERROR "Fail the build on a warning in the project's own files (GCC)" ON)
if(KORV_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KORV_SANITIZE AND NOT KORV_TSAN)
  add_compile_options(-Werror)
  # At -O3 (the benchmarks' Release build) GCC 12 takes a literal joined to a std::string for an
  # overlapping copy inside the string's own code; that report stays a warning.
  add_compile_options(-Wno-error=restrict)
endif()

# Debug information as line tables: backtraces, sanitizer reports and gdb's `bt` keep their
# functions, files and lines, and the build (its links above all) takes about a quarter less
# time than with full information. -DKORV_FULL_DEBUG_INFO=ON brings back local variables.
option(KORV_FULL_DEBUG_INFO "Full debug information instead of line tables" OFF)
if(NOT KORV_FULL_DEBUG_INFO AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-g1)
endif()
if(KORV_FUZZ)
  # Every library is instrumented for coverage; the fuzzers add the libFuzzer driver.
  set(KORV_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every new and delete of every executable goes to the root heap "Default"; sanitizer builds
# keep the system allocator so that the sanitizer sees every block.
option(KORV_REPLACE_GLOBAL_NEW "Route every new and delete of the project's programs to the root heap" ON)
if(KORV_SANITIZE AND KORV_TSAN)
  message(FATAL_ERROR "KORV_SANITIZE and KORV_TSAN cannot be combined: use one build folder for each")
endif()
if(KORV_SANITIZE OR KORV_TSAN)
  set(KORV_REPLACE_GLOBAL_NEW OFF)
endif()

# korv_link_global_new(<target>): links the replaced global operators into an executable.
function(korv_link_global_new target)
  if(KORV_REPLACE_GLOBAL_NEW)
    target_link_libraries(${target} PRIVATE KorvMCoreGlobalNew)
  endif()
endfunction()

# A sanitizer build optimises less than the plain one (KORV_SANITIZER_OPTIMIZATION, -O1 by
# default): GCC's -O2 passes take long over the instrumented code, and the reports keep every
# file and line either way (the line tables above). At -O0 (CI's sanitizer folders) the build
# takes about a third less time again and the program runs slower under the checks; one check
# is lost there: UndefinedBehaviorSanitizer's object-size check has the sizes only from the
# optimiser's object-size pass (-O1 and above), while AddressSanitizer still finds every access
# beyond a block, and -fsanitize=bounds every index beyond an array of known size.
set(KORV_SANITIZER_OPTIMIZATION -O1 CACHE STRING "Optimisation of a sanitizer build")
if(KORV_SANITIZE OR KORV_TSAN)
  add_compile_options(${KORV_SANITIZER_OPTIMIZATION})
endif()
if(KORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# A harness links only its library and what that library links. UBSan's vptr check names the
# type information of every class a library casts to or calls through, among them classes of
# the areas above it that a library still includes (its pointers to the race scene or the race
# layer): the fuzzers are built without that one check (after the flags above, which would
# switch it on again) rather than linking up the layers.
if(KORV_FUZZ)
  add_compile_options(-fno-sanitize=vptr)
endif()

# ThreadSanitizer: every test runs with the suppressions file beside this one, which names only
# libraries outside the project. A report fails the test.
set(KORV_TEST_PROPERTIES TIMEOUT 300)
if(KORV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  list(APPEND KORV_TEST_PROPERTIES ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp")
endif()

# The order of the tests. ctest starts them by their COST, the highest first; a fresh clone has
# no times of its own yet (a run keeps them in Testing/Temporary). A test that takes more than a
# few seconds takes a cost label, its time on one core of an idle machine rounded to the label,
# so that the long tests start first and the short ones fill the processors around them to the
# end, on two cores as on fifteen; `ctest -L <label>` runs the tests of a label.
#   minutes  minutes on end: a share of the race audit, two players' race and rematch, the
#            walks through the whole game
#   program  the program run as a player runs it: a minute or so
#   seconds  a few seconds: a data check, a replay
# A test program's cases all take its label; a case that takes far longer than the others
# takes a cost of its own (korv_case_cost).
# Every test takes one of ctest's slots, however many processes it runs. ctest starts a test
# that asks for more (PROCESSORS) only once that many slots are free at the same moment, which,
# while short tests wait, comes only at the end of the run: such a test then runs alone on a
# small machine. A check that races several programs at once runs them one after another, or
# is split into shares that are tests of their own.
set(KORV_TEST_COST_minutes 300)
set(KORV_TEST_COST_program 60)
set(KORV_TEST_COST_seconds 10)

# korv_cost_properties(<label> <variable>): the test properties of the cost label.
function(korv_cost_properties label variable)
  if(NOT DEFINED KORV_TEST_COST_${label})
    message(FATAL_ERROR "no cost label \"${label}\" (minutes, program, seconds)")
  endif()
  set(${variable} LABELS ${label} COST ${KORV_TEST_COST_${label}} PARENT_SCOPE)
endfunction()

# korv_test_cost(<label> <test>...): the tests take the cost label and its cost.
function(korv_test_cost label)
  korv_cost_properties(${label} properties)
  set_tests_properties(${ARGN} PROPERTIES ${properties})
endfunction()

# korv_case_cost(<test-program> <label> <case>... [PROPERTIES <p v>...]): cases of a test
# program that take far longer than its other cases start by the cost of that label, with the
# further test properties given. ctest finds a program's cases only when it starts, so they are
# set then, by a file it reads after their discovery (call this after korv_add_test, in the
# same folder).
function(korv_case_cost program label)
  if(NOT TARGET ${program})
    return()
  endif()
  cmake_parse_arguments(C "" "" "PROPERTIES" ${ARGN})
  korv_cost_properties(${label} properties)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${program}_case_costs.cmake")
  set(text "")
  foreach(case ${C_UNPARSED_ARGUMENTS})
    string(APPEND text "set_tests_properties([==[${case}]==] PROPERTIES COST ${KORV_TEST_COST_${label}} ${C_PROPERTIES})\n")
  endforeach()
  file(WRITE "${file}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

option(KORV_UNITY_TESTS "Compile each test program's files in batches" ON)

# In a batch every file but the generated one counts as a header to GCC, so a class of one file
# that derives from (or holds) a type of that file's anonymous namespace draws
# -Wsubobject-linkage, which is about headers shared by several units. A batch is one unit:
# nothing is shared, the warning says nothing there. Only batched targets drop it; a target built
# file by file keeps it.
set(KORV_BATCH_WARNING_OPTIONS $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)

# The libraries' own files are most of the build's compile time, and most of that is parsing the
# same headers again for every file: compiled a few at a time in one unit (CMake's unity build),
# each batch parses them once. korv_unity_libraries() at the end of the top CMakeLists.txt turns
# it on for every static library of the tree.
#
# A batch is one translation unit, so two files of one library that both define a file-local
# name (in an anonymous namespace or as `static`), or a file that leaks a macro or a
# using-directive, can break the build of a library when a new file joins it ("redefinition
# of ...", "conflicting declaration", an ambiguous call). Give such a file-local helper a name
# of its own file, or move a helper that is the same in both into a header they share. Where a
# file cannot join a batch at all, set SKIP_UNITY_BUILD_INCLUSION on that one file, with a
# one-line comment why. Never turn the batching off for a whole library; to find the
# offending pair quickly, configure with -DKORV_UNITY_LIBRARIES=OFF and compare.
option(KORV_UNITY_LIBRARIES "Compile each static library's files in batches" ON)
set(KORV_UNITY_LIBRARY_BATCH_SIZE 8 CACHE STRING "Files of a library compiled in one unit")

# korv_unity_libraries(<dir>): batches the files of every static library defined in <dir> and
# the folders below it.
function(korv_unity_libraries dir)
  if(NOT KORV_UNITY_LIBRARIES)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON
                            UNITY_BUILD_BATCH_SIZE ${KORV_UNITY_LIBRARY_BATCH_SIZE})
      target_compile_options(${t} PRIVATE ${KORV_BATCH_WARNING_OPTIONS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    korv_unity_libraries(${sub})
  endforeach()
endfunction()

# korv_add_test(<name> SOURCES <files...> LIBS <targets...> [COST <label>] [PROPERTIES <p v>...])
# One GoogleTest executable; each test case becomes its own CTest entry, with the cost label
# (see korv_test_cost) and the further test properties given.
function(korv_add_test name)
  if(NOT KORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "COST" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  set(properties ${KORV_TEST_PROPERTIES} ${T_PROPERTIES})
  if(T_COST)
    korv_cost_properties(${T_COST} cost)
    list(APPEND properties ${cost})
  endif()
  add_executable(${name} ${T_SOURCES})
  # A test program's own files are compiled lighter than the libraries they test: the code
  # under test keeps its optimisation, and the test files, which are most of the build's
  # compile time, take about 40 % less.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$" AND NOT KORV_FUZZ)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # Test files share most of their headers (GoogleTest's above all): compiled a few at a time
  # in one unit, they are parsed once for the batch instead of once for each file.
  if(KORV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE ${KORV_BATCH_WARNING_OPTIONS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  korv_link_global_new(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# korv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks are built but never run by the tests; run them by hand or with farm-bench.
function(korv_add_benchmark name)
  if(NOT KORV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  korv_link_global_new(${name})
endfunction()

# korv_add_subdirectories(<dir...>): adds those that exist, so that libraries can be
# added one by one without touching the list above them.
function(korv_add_subdirectories)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# korv_library(<name> [DEPS <targets...>] [TEST_LIBS <targets...>])
# A foundation library laid out in the current directory: public headers below include/,
# sources below source/, GoogleTest files in tests/ (one executable <name>_tests) and
# Google Benchmark files in bench/ (one executable <name>_bench).
function(korv_library name)
  cmake_parse_arguments(L "" "" "DEPS;TEST_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/source/*.cpp ${dir}/source/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/source)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir}/include)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    korv_add_test(${name}_tests SOURCES ${tests} LIBS ${name} ${L_TEST_LIBS})
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/*.cpp)
  if(benches)
    korv_add_benchmark(${name}_bench SOURCES ${benches} LIBS ${name} ${L_TEST_LIBS})
  endif()
endfunction()

# korv_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target, built only in the fuzz configuration (clang, -DKORV_FUZZ=ON; see
# scripts/fuzz.sh). Each file defines LLVMFuzzerTestOneInput.
function(korv_add_fuzzer name)
  if(NOT KORV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads)
  korv_link_global_new(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KORV_FUZZERS ${name})
endfunction()

# korv_authored_databases(<test-target> <define> <source-dir> <name>...)
# Test fixtures written as JSON (<source-dir>/<name>.json) become object database files
# (<name>.sb) at build time through sbintool; the test finds their folder in the macro <define>.
# The tool is defined after the libraries, so the rule is added once the whole tree is
# configured; without the tool (no JsonCpp) the macro is absent and those tests skip.
function(korv_authored_databases target define source)
  korv_authored_files(sbintool to-sbin .sb ${target} ${define} "${source}" ${ARGN})
endfunction()

# korv_authored_records(<test-target> <define> <source-dir> <name>...)
# The same for record files: <source-dir>/<name>.json becomes <name>.bin through binxtool.
# Every JSON file of the folder counts as an input, since descriptions may include others.
function(korv_authored_records target define source)
  korv_authored_files(binxtool to-binx .bin ${target} ${define} "${source}" ${ARGN})
endfunction()

# korv_authored_files(<tool> <command> <extension> <test-target> <define> <source-dir> <name>...)
# The rule under both: every file goes to ${CMAKE_CURRENT_BINARY_DIR}/authored.
function(korv_authored_files tool command extension target define source)
  if(NOT KORV_BUILD_TESTS)
    return()
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/authored)
  # Deferred arguments are expanded when the call runs, in another folder: expand them now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL
                 korv_authored_files_now ${tool} ${command} ${extension} ${target} ${define}
                 \"${source}\" \"${output}\" ${ARGN})")
endfunction()

function(korv_authored_files_now tool command extension target define source output)
  if(NOT TARGET ${tool} OR NOT TARGET ${target})
    return()
  endif()
  file(GLOB descriptions CONFIGURE_DEPENDS ${source}/*.json)
  set(files)
  foreach(name ${ARGN})
    add_custom_command(OUTPUT ${output}/${name}${extension}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
                       COMMAND $<TARGET_FILE:${tool}> ${command} ${source}/${name}.json ${output}/${name}${extension}
                       DEPENDS ${tool} ${descriptions} VERBATIM)
    list(APPEND files ${output}/${name}${extension})
  endforeach()
  add_custom_target(${target}_${tool} DEPENDS ${files})
  add_dependencies(${target} ${target}_${tool})
  target_compile_definitions(${target} PRIVATE ${define}="${output}")
endfunction()

# The resource root of the game data (data/CMakeLists.txt makes it; the platform layer mounts
# it by default).
set(VELMOR_DATA_DIR ${CMAKE_BINARY_DIR}/data)
# A folder that builds the program alone beside a plain build (the sanitizer folders of
# test.sh) takes the game data that build made instead of building every tool and generator
# again under the sanitizer and running them there: the data is the same bytes either way.
# -DKORV_DATA_BUILD=<that build's folder>; its data folder is linked in as this one's data, and
# the data rules (with the data's own checks) are left to that build.
set(KORV_DATA_BUILD "" CACHE PATH "A build folder whose game data this one uses instead of making its own")
if(KORV_DATA_BUILD)
  get_filename_component(korv_data_build "${KORV_DATA_BUILD}" REALPATH)
  get_filename_component(korv_this_build "${CMAKE_BINARY_DIR}" REALPATH)
  if(korv_data_build STREQUAL korv_this_build)
    message(FATAL_ERROR "KORV_DATA_BUILD names this build folder itself")
  elseif(NOT IS_DIRECTORY ${korv_data_build}/data)
    message(FATAL_ERROR "KORV_DATA_BUILD: ${KORV_DATA_BUILD} has no game data folder (build it first)")
  endif()
  if(IS_SYMLINK ${VELMOR_DATA_DIR})
    file(REMOVE ${VELMOR_DATA_DIR})
  elseif(EXISTS ${VELMOR_DATA_DIR})
    # The data this folder made itself before it took another build's.
    file(REMOVE_RECURSE ${VELMOR_DATA_DIR})
  endif()
  file(CREATE_LINK ${korv_data_build}/data ${VELMOR_DATA_DIR} SYMBOLIC)
endif()

# korv_use_game_data(<target>): the target reads the sample data; it is made first, and the
# macro VELMOR_DATA_DIR names its folder.
function(korv_use_game_data target)
  add_dependencies(${target} velmor_data)
  target_compile_definitions(${target} PRIVATE VELMOR_DATA_DIR="${VELMOR_DATA_DIR}")
endfunction()
