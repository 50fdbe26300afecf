# Run by CTest before the tests (see velmora_test_groups in Velmora.cmake): lists the cases of a
# test program and writes one CTest case for each of its suites, so that the cases of a fixture or
# suite share one process and pay the start of the sanitizer and of Qt once. The group's runner
# (testsupport/RunGroup.sh) names every case that failed, also one that ended the process (a
# crash, a sanitizer report, a hang that the test main's watch ends), and runs the cases after
# such a one in a new process; a group whose cases were all skipped shows as skipped. A program
# that cannot list its cases is one CTest case named after it, whose runner names it as failed.

cmake_policy(VERSION 3.25)

# Writes into Out the add_test lines of the suites of the test program Exe, run in WorkDir by the
# runner Runner. The suites named in Stores (every one for ALL; a value-parameterised suite by the
# name after its prefix, too) carry the label "stores".
function(velmora_write_test_groups Exe Out WorkDir Runner Stores)
  execute_process(COMMAND "${Exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${WorkDir}"
                  OUTPUT_VARIABLE _listed
                  ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result
                  TIMEOUT 60)
  if(NOT _result EQUAL 0)
    get_filename_component(_name "${Exe}" NAME)
    file(WRITE "${Out}"
         "add_test([==[${_name}_cannot_list]==] bash [==[${Runner}]==] --cannot-list [==[${Exe}]==])\n"
         "set_tests_properties([==[${_name}_cannot_list]==] PROPERTIES WORKING_DIRECTORY [==[${WorkDir}]==])\n")
    message(WARNING "${Exe} did not list its tests (${_result}):\n${_listed}\n${_errors}")
    return()
  endif()
  # A line of the list is a suite ("Suite." with a comment after a type or value parameter) or,
  # indented, one of its cases. Semicolons would split the list's lines: the names have none.
  string(REPLACE ";" "," _listed "${_listed}")
  string(REPLACE "\n" ";" _lines "${_listed}")
  set(_suites)
  set(_suite "")
  set(_text "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(_suite AND _line MATCHES "^  ([^ ]+)")
      set(_case "${_suite}.${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_1 MATCHES "^DISABLED_" OR _suite MATCHES "(^|/)DISABLED_")
        # A disabled case runs in no group; it is listed on its own as not run.
        string(APPEND _text "add_test([==[${_case}]==] [==[${Exe}]==] [==[--gtest_filter=${_case}]==] "
               "--gtest_also_run_disabled_tests)\n"
               "set_tests_properties([==[${_case}]==] PROPERTIES DISABLED TRUE)\n")
      else()
        if(NOT _suite IN_LIST _suites)
          list(APPEND _suites "${_suite}")
          set(_count_${_suite} 0)
        endif()
        math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
      endif()
    endif()
  endforeach()
  foreach(_suite IN LISTS _suites)
    # The watch of the test main ends a case that hangs (after 300 seconds); the runner's limit of
    # the group leaves room for two such hangs (a hang common to the suite then names the rest as
    # not run) and a minute for every case of a long suite. The runner ends the group itself at its
    # limit and names the cases left; CTest's limit only stands behind it.
    math(EXPR _limit "600 + 60 * ${_count_${_suite}}")
    math(EXPR _timeout "${_limit} + 300")
    string(REGEX REPLACE "^.*/" "" _bare "${_suite}")
    set(_labels "")
    if(Stores STREQUAL "ALL" OR _suite IN_LIST Stores OR _bare IN_LIST Stores)
      set(_labels " LABELS stores")
    endif()
    string(APPEND _text
           "add_test([==[${_suite}]==] bash [==[${Runner}]==] [==[${Exe}]==] [==[${_suite}]==] ${_limit})\n"
           "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WorkDir}]==] "
           "TIMEOUT ${_timeout} SKIP_RETURN_CODE 77${_labels})\n")
  endforeach()
  file(WRITE "${Out}" "${_text}")
endfunction()
