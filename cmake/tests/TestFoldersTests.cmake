# A test program that the build cannot make fails the configuration, with its folder named: small
# projects on cmake/Velmora.cmake, each with one such fault, are configured in WORK and must fail
# with the message expected.
# Run as a test: cmake -DWORK=<a folder to configure in> -P TestFoldersTests.cmake

cmake_policy(VERSION 3.25)

if(NOT WORK)
  message(FATAL_ERROR "TestFoldersTests.cmake needs -DWORK=<a folder to configure in>")
endif()
get_filename_component(_velmora "${CMAKE_CURRENT_LIST_DIR}/../Velmora.cmake" ABSOLUTE)
set(_failures 0)

# Case|the calls of editor/CMakeLists.txt|the folder of the test source|what the failure says
set(_cases
  "tests folder renamed|velmora_tests(editor_tests velmora_editor)|editor/test|editor/tests/ holds no .cpp, so editor_tests would have no tests"
  "library misspelt|velmora_tests(editor_tests velmora_editr)|editor/tests|velmora_editr is no target of the build, so editor_tests cannot be made"
  "no program made|# no test program|editor/tests|editor/tests/ holds test sources that make no test program"
  "test folder beside the program's|velmora_tests(editor_tests velmora_editor)|editor/model/test|editor/model/test/ holds test sources that make no test program"
)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _case "${_case}")
  list(GET _case 0 _name)
  list(GET _case 1 _calls)
  list(GET _case 2 _folder)
  list(GET _case 3 _expected)
  set(_source "${WORK}/${_name}")
  file(REMOVE_RECURSE "${_source}")
  file(WRITE "${_source}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(TestFolders LANGUAGES NONE)\n"
       "set(VELMORA_TESTS ON)\ninclude(\"${_velmora}\")\nadd_subdirectory(editor)\n"
       "velmora_check_test_folders()\n")
  file(WRITE "${_source}/editor/CMakeLists.txt" "add_library(velmora_editor INTERFACE)\n${_calls}\n")
  file(WRITE "${_source}/${_folder}/EditingTests.cpp" "// a test source\n")
  if(NOT _folder STREQUAL "editor/tests")
    file(WRITE "${_source}/editor/tests/UndoTests.cpp" "// a test source\n")
  endif()
  if(_name STREQUAL "tests folder renamed")
    file(REMOVE_RECURSE "${_source}/editor/tests")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${_source}" -B "${_source}/build" RESULT_VARIABLE _result
                  OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  string(REGEX REPLACE "[ \t]*\n[ \t]*" " " _flat "${_output}")
  string(FIND "${_flat}" "${_expected}" _at)
  if(_result EQUAL 0 OR _at LESS 0)
    message("${_name}: the configuration should fail saying \"${_expected}\"; it ended ${_result}:\n${_output}")
    math(EXPR _failures "${_failures} + 1")
  endif()
  file(REMOVE_RECURSE "${_source}")
endforeach()

if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} test program(s) the build cannot make went unsaid")
endif()
message("Each test program the build cannot make fails the configuration")
