# The record of a check (cmake/RecordCheck.sh) says whether it passed and, where it failed, the
# first fault it named and the message it ended with, and the check's exit status passes through: run on a check that passes,
# one that fails with an error message, one that fails without a word and a test program with failed
# cases.
# Run as a test: cmake -DWORK=<a folder> -P RecordCheckTests.cmake

cmake_policy(VERSION 3.25)

if(NOT WORK)
  message(FATAL_ERROR "RecordCheckTests.cmake needs -DWORK=<a folder>")
endif()
set(_recorder "${CMAKE_CURRENT_LIST_DIR}/../RecordCheck.sh")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/Fails.cmake" "message(\"a.h: includes b.h\")\nmessage(\"c.h: includes d.h\")\n"
     "message(FATAL_ERROR \"2 breach(es)\\n of the layers\")\n")
# A test program run as a check: its first failed case is its first fault, not a case that failed
# in the output of a program one of its cases ran.
file(WRITE "${WORK}/FailsACase.sh" "echo '[==========] Running 3 tests'\n"
     "echo '[ RUN      ] A.A'\necho '[ RUN      ] Sample.Fails'\necho '[  FAILED  ] Sample.Fails (0 ms)'\n"
     "echo '[  FAILED  ] 1 test, listed below:'\necho '[       OK ] A.A (5 ms)'\n"
     "echo '[ RUN      ] A.B'\necho '[ RUN      ] Sample.Crashes'\necho '[  FAILED  ] A.B (1 ms)'\n"
     "echo '[ RUN      ] A.C'\necho '[  FAILED  ] A.C (1 ms)'\nexit 1\n")
set(_failures 0)

# Name|command|its exit status|the record's middle line
set(_cases
  "Passes|${CMAKE_COMMAND} -E true|0|passed Passes"
  "FailsSaying|${CMAKE_COMMAND} -P ${WORK}/Fails.cmake|1|failed FailsSaying a.h: includes b.h - 2 breach(es) of the layers"
  "FailsSilently|${CMAKE_COMMAND} -E false|1|failed FailsSilently it ended with exit status 1"
  "FailsACase|bash ${WORK}/FailsACase.sh|1|failed FailsACase [  FAILED  ] A.B (1 ms) - it ended with exit status 1")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _case "${_case}")
  list(GET _case 0 _name)
  list(GET _case 1 _command)
  list(GET _case 2 _status)
  list(GET _case 3 _line)
  separate_arguments(_command UNIX_COMMAND "${_command}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "VELMORA_TEST_RECORDS=${WORK}/records"
                          bash "${_recorder}" ${_name} ${_command}
                  RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  set(_record "")
  if(EXISTS "${WORK}/records/${_name}.check.txt")
    file(READ "${WORK}/records/${_name}.check.txt" _record)
  endif()
  if(NOT _result EQUAL _status OR NOT _record STREQUAL "group ${_name}\n${_line}\nfinished\n")
    message("${_name}: ended ${_result} (not ${_status}), recorded:\n${_record}")
    math(EXPR _failures "${_failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(_failures GREATER 0)
  message(FATAL_ERROR "The record of a check went wrong ${_failures} time(s)")
endif()
message("The record of a check names it as passed or failed with its message")
