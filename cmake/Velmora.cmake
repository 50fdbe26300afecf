# velmora_library(NAME DEPS...): a static library of every .cpp in the calling folder and in its
# sub-folders (a subsystem grouped by concern), tests/, tools/ and program/ excepted. Every folder that holds
# headers is an include folder, so a module is included by its bare name wherever it lives.
function(velmora_library name)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_files)
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_f ${_all})
    if(_f MATCHES "(^|/)(tests|tools|program)/")
      continue()
    endif()
    list(APPEND _files ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
    if(_f MATCHES "\\.h$")
      get_filename_component(_d ${CMAKE_CURRENT_SOURCE_DIR}/${_f} DIRECTORY)
      list(APPEND _dirs ${_d})
    endif()
  endforeach()
  if(NOT _files)
    return()
  endif()
  list(REMOVE_DUPLICATES _dirs)
  add_library(${name} STATIC ${_files})
  target_include_directories(${name} PUBLIC ${_dirs})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# velmora_tests(NAME LIB): one GoogleTest program of every .cpp in tests/, each test a CTest case.
function(velmora_tests name lib)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT _srcs OR NOT TARGET ${lib})
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${lib} velmora_testsupport GTest::gtest GTest::gmock)
  # Published reference data the tests compare against (shared/ beside the repository).
  set(VELMORA_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/../shared/reference" CACHE PATH "Reference data of the tests")
  target_compile_definitions(${name} PRIVATE VELMORA_REFERENCE_DIR="${VELMORA_REFERENCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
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
