# The headers nearly every source reads, parsed once per target instead of once per source.
set(VELMORA_COMMON_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <vector>)
# ... and those of the test programs: the test framework, the Qt widgets they drive and the
# shared test helpers.
set(VELMORA_TEST_HEADERS <gtest/gtest.h> <QApplication> <QImage> <QKeyEvent> <QMouseEvent> <QTimer>
    <QWidget> [["testsupport/TestSupport.h"]] [["platform/system/Cp932.h"]] [["platform/system/SysUtils.h"]])

# velmora_library(NAME DEPS...): a static library of every .cpp in the calling folder and in its
# sub-folders (a subsystem grouped by concern), tests/, tools/ and program/ excepted. A header is included by its
# path from the repository's root ("foundation/model/DataLists.h"), the one include folder. The sources
# compile in batches of eight, one translation unit each, so that the headers they share are read
# once a batch: a helper in a source's unnamed namespace must not take a name another source uses.
function(velmora_library name)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_files)
  foreach(_f ${_all})
    if(_f MATCHES "(^|/)(tests|tools|program)/")
      continue()
    endif()
    list(APPEND _files ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
  endforeach()
  if(NOT _files)
    return()
  endif()
  add_library(${name} STATIC ${_files})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  # The libraries compile with the same options, so the first one's precompiled header serves
  # them all: one copy instead of one per library (70 MB each in the test build).
  get_property(_pch_owner GLOBAL PROPERTY VELMORA_LIBRARY_PCH)
  if(_pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${_pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${VELMORA_COMMON_HEADERS})
    set_property(GLOBAL PROPERTY VELMORA_LIBRARY_PCH ${name})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# The options every test program compiles with, beside those of the libraries it tests.
function(_velmora_test_options name)
  # A fixture in an unnamed namespace is no fault in a source that another source includes.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  # The test sources only drive the code under test, which keeps the build's optimisation; in the
  # test build they compile unoptimised, which costs a third less compile time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  # Under the sanitizers the test sources keep AddressSanitizer and UndefinedBehaviorSanitizer's
  # checks of arithmetic, shifts, bounds and values, but not the pointer checks on every member
  # access (null, alignment, vptr, pointer-overflow), which double their compile time: a null
  # pointer the test code follows still ends the process with its stack, and the libraries under
  # test keep every check.
  if(VELMORA_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=null,alignment,vptr,pointer-overflow)
  endif()
endfunction()

# The precompiled header of the test programs, made once for all of them (190 MB in the test
# build): a small target of its own, so that no test program waits for another to be built.
function(_velmora_test_pch)
  if(TARGET velmora_test_pch)
    return()
  endif()
  set(_src "${CMAKE_BINARY_DIR}/velmora_test_pch.cpp")
  if(NOT EXISTS "${_src}")
    file(WRITE "${_src}" "// The precompiled header of the test programs is made with this target.\n")
  endif()
  add_library(velmora_test_pch OBJECT "${_src}")
  target_link_libraries(velmora_test_pch PRIVATE velmora_platform velmora_testsupport GTest::gtest
                        GTest::gmock)
  target_precompile_headers(velmora_test_pch PRIVATE ${VELMORA_COMMON_HEADERS} ${VELMORA_TEST_HEADERS})
  _velmora_test_options(velmora_test_pch)
endfunction()

# velmora_tests(NAME LIB [BATCHED] [ALONE FILES...] [STORES | STORE_SOURCES FILES...] [DIRECT]): one
# GoogleTest program of every .cpp in tests/, its suites CTest cases in groups (velmora_test_groups),
# or with DIRECT the whole program one CTest case that CTest runs itself, outside the group runner
# (the runner's own tests: a fault of the runner cannot hide them), recorded as a check of the
# build is.
# STORES marks the program's suites as tests of what the block stores hold, STORE_SOURCES the suites
# of the sources named: they carry the CTest label "stores", and the test run runs them a second
# time with the stores in use (VELMORA_BLOCK_STORES, platform/system/BlockStores.h). BATCHED
# compiles the sources in batches of a few files, one translation unit each, so that the code of
# the headers they share is made once a batch; the helpers a source keeps in its unnamed namespace
# then meet those of the other sources of its batch. A source whose helper has the name of another
# source's ("redefinition of ...") is named after ALONE and compiles on its own.
function(velmora_tests name lib)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(_t "BATCHED;STORES;DIRECT" "" "ALONE;STORE_SOURCES" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  # A test program that cannot be made is a fault of the build, not a program to leave out: the
  # run would pass without its tests.
  file(RELATIVE_PATH _folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT TARGET ${lib})
    message(FATAL_ERROR "velmora_tests(${name} ${lib}) in ${_folder}/CMakeLists.txt: ${lib} is no "
            "target of the build, so ${name} cannot be made")
  endif()
  if(NOT _srcs)
    message(FATAL_ERROR "velmora_tests(${name} ${lib}) in ${_folder}/CMakeLists.txt: ${_folder}/tests/ "
            "holds no .cpp, so ${name} would have no tests")
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${lib} velmora_testsupport GTest::gtest GTest::gmock)
  _velmora_test_pch()
  target_precompile_headers(${name} REUSE_FROM velmora_test_pch)
  if(_t_BATCHED)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(_alone ${_t_ALONE})
      set_source_files_properties(tests/${_alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  _velmora_test_options(${name})
  # Published reference data the tests compare against (foundation/tests/reference, its sources
  # named in the README there).
  set(VELMORA_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/foundation/tests/reference")
  target_compile_definitions(${name} PRIVATE VELMORA_REFERENCE_DIR="${VELMORA_REFERENCE_DIR}")
  # The suites of the stores' tests: those the sources named define (the first name of each
  # TEST, TEST_F or TEST_P at the start of a line).
  set(_stores "")
  if(_t_STORES)
    set(_stores ALL)
  endif()
  foreach(_src ${_t_STORE_SOURCES})
    file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${_src}" _lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" _suite "${_line}")
      list(APPEND _stores ${_suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _stores)
  if(_t_DIRECT)
    # Recorded as a check of the build is, for the closing list (cmake/RecordCheck.sh).
    velmora_check(${name} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  else()
    velmora_test_groups(${name} "${_stores}")
  endif()
endfunction()

# velmora_check_test_folders(): called once every folder is read; fails the configuration for a
# folder of test sources (tests/ or test/ with a .cpp of its own, in the project's folders) that
# no velmora_tests made a program of: its tests would never run and nothing would say so.
function(velmora_check_test_folders)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  get_property(_made GLOBAL PROPERTY VELMORA_TEST_FOLDERS)
  set(_lost)
  foreach(_top platform foundation editor styleview app plugins testsupport bench)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${_top}/*.cpp")
    foreach(_source IN LISTS _sources)
      get_filename_component(_folder "${_source}" DIRECTORY)
      get_filename_component(_name "${_folder}" NAME)
      if(_name MATCHES "^tests?$" AND NOT _folder IN_LIST _made AND NOT _folder IN_LIST _lost)
        list(APPEND _lost "${_folder}")
      endif()
    endforeach()
  endforeach()
  foreach(_folder IN LISTS _lost)
    file(RELATIVE_PATH _shown "${PROJECT_SOURCE_DIR}" "${_folder}")
    message(SEND_ERROR "${_shown}/ holds test sources that make no test program (velmora_tests "
            "makes one of the tests/ folder beside the CMakeLists.txt that calls it)")
  endforeach()
  if(_lost)
    message(FATAL_ERROR "Test sources that no test program runs")
  endif()
endfunction()

# velmora_test_groups(TARGET [STORE_SUITES]): the suites (the cases of a fixture) of the test
# program TARGET are CTest cases, a few consecutive suites to one, named after their suites, whose
# cases run in one process (testsupport/RunGroup.sh); those of STORE_SUITES (or every one, for ALL)
# carry the label "stores".
# CTest lists the program's cases before it runs the tests whenever the program is newer than the
# list (VelmoraTestGroups.cmake).
set(VELMORA_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VelmoraTestGroups.cmake")
set(VELMORA_TEST_GROUP_RUNNER "${PROJECT_SOURCE_DIR}/testsupport/RunGroup.sh")
function(velmora_test_groups target)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(_groups "${_base}_groups.cmake")
  set(_stores "${ARGV1}")
  # The list is written anew when the program, the script or this file (the store suites) changed.
  string(CONCAT _content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${_groups}\" OR\n"
    "     NOT \"${_groups}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${_groups}\" IS_NEWER_THAN \"${VELMORA_TEST_GROUPS_SCRIPT}\" OR\n"
    "     NOT \"${_groups}\" IS_NEWER_THAN \"${_base}_include.cmake\")\n"
    "    include(\"${VELMORA_TEST_GROUPS_SCRIPT}\")\n"
    "    velmora_write_test_groups(\"$<TARGET_FILE:${target}>\" \"${_groups}\" \"${CMAKE_CURRENT_BINARY_DIR}\"\n"
    "                              \"${VELMORA_TEST_GROUP_RUNNER}\" \"${_stores}\")\n"
    "  endif()\n"
    "  include(\"${_groups}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT bash \"${VELMORA_TEST_GROUP_RUNNER}\" --cannot-list \"$<TARGET_FILE:${target}>\")\n"
    "endif()\n")
  file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT "${_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()

# The runnable program folder of a build: the main program with its companions beside it, the
# plug-in programs in Plugin/ (the main program finds them there, as they find one another) and
# the program's own helper programs, which no menu lists, in Helper/.
set(VELMORA_PROGRAM_DIR "${CMAKE_BINARY_DIR}/Velmora")
set(VELMORA_PLUGIN_DIR "${VELMORA_PROGRAM_DIR}/Plugin")
set(VELMORA_HELPER_DIR "${VELMORA_PROGRAM_DIR}/Helper")

# velmora_plugin_program(NAME SOURCES... LIBS libs... [DIR folder]): a plug-in program built into
# Plugin/ of the program folder, or into DIR.
function(velmora_plugin_program name)
  cmake_parse_arguments(_p "" "DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT _p_DIR)
    set(_p_DIR "${VELMORA_PLUGIN_DIR}")
  endif()
  add_executable(${name} ${_p_SOURCES})
  target_link_libraries(${name} PRIVATE ${_p_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${_p_DIR}")
endfunction()
