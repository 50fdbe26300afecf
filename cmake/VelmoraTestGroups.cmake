# Run by CTest before the tests (see velmora_test_groups in Velmora.cmake): lists the cases of a
# test program and writes its suites as CTest cases, a few consecutive suites to one case, so that
# their cases share one process and pay the start of the sanitizer and of Qt once. The group's
# runner (testsupport/RunGroup.sh) names every case that failed, also one that ended the process (a
# crash, a sanitizer report, a hang that the test main's watch ends), and runs the cases after
# such a one in a new process; a group whose cases were all skipped shows as skipped. A program
# that cannot list its cases, or lists none it runs, is one CTest case named after it, whose runner
# names it as failed.

cmake_policy(VERSION 3.25)

# Writes into Out the add_test lines of the suites of the test program Exe, run in WorkDir by the
# runner Runner. A group holds the suites that follow one another in the program's list, up to 8
# suites, 60 cases and a name of about 100 characters (its suites' names joined with "+", so that
# `ctest -R Suite` runs the group of a suite); a suite beyond that starts the next group. The
# suites the list Stores names (a value-parameterised suite "Prefix/Suite" by either name), or
# every suite where it is ALL, are labelled "stores", and a group holds only labelled or only
# unlabelled suites.
function(velmora_write_test_groups Exe Out WorkDir Runner Stores)
  execute_process(COMMAND "${Exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${WorkDir}"
                  OUTPUT_VARIABLE _listed
                  ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result
                  TIMEOUT 60)
  if(NOT _result EQUAL 0)
    set(_text "")
    _velmora_write_cannot_list()
    message(WARNING "${Exe} did not list its tests (${_result}):\n${_listed}\n${_errors}")
    return()
  endif()
  # A line of the list is a suite ("Suite." with a comment after a type or value parameter) or,
  # indented, one of its cases. Semicolons would split the list's lines: the names have none.
  string(REPLACE ";" "," _listed "${_listed}")
  string(REPLACE "\n" ";" _lines "${_listed}")
  set(_suites)
  set(_disabled_suites)
  set(_suite "")
  set(_text "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(NOT _suite STREQUAL "" AND _line MATCHES "^  ([^ ]+)")
      set(_case "${_suite}.${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_1 MATCHES "^DISABLED_" OR _suite MATCHES "(^|/)DISABLED_")
        # A disabled case runs in no group; it is listed on its own as not run, and the runner of
        # its suite's group (else of the program's first group) names it in the closing list.
        string(APPEND _text "add_test([==[${_case}]==] [==[${Exe}]==] [==[--gtest_filter=${_case}]==] "
               "--gtest_also_run_disabled_tests)\n"
               "set_tests_properties([==[${_case}]==] PROPERTIES DISABLED TRUE)\n")
        list(APPEND _disabled_${_suite} "${_case}")
        if(NOT _suite IN_LIST _disabled_suites)
          list(APPEND _disabled_suites "${_suite}")
        endif()
      else()
        if(NOT _suite IN_LIST _suites)
          list(APPEND _suites "${_suite}")
          set(_count_${_suite} 0)
        endif()
        math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
      endif()
    endif()
  endforeach()
  if(NOT _suites)
    # A program that lists no case it runs (a static initialiser that ends it, a test main that
    # ignores the listing, sources that hold no case) would vanish from the run: it is named as
    # one that cannot list its cases.
    _velmora_write_cannot_list()
    message(WARNING "${Exe} lists no case it runs:\n${_listed}\n${_errors}")
    return()
  endif()
  # The disabled cases of suites with no case that runs go with the first group.
  set(_disabled_first "")
  foreach(_suite IN LISTS _disabled_suites)
    if(NOT _suite IN_LIST _suites)
      list(APPEND _disabled_first ${_disabled_${_suite}})
    endif()
  endforeach()
  set(_group "")
  foreach(_suite IN LISTS _suites)
    string(REGEX REPLACE "^.*/" "" _last "${_suite}")
    set(_labelled "")
    if(Stores STREQUAL "ALL" OR _suite IN_LIST Stores OR _last IN_LIST Stores)
      set(_labelled 1)
    endif()
    if(NOT _group STREQUAL "")
      list(LENGTH _group _in_group)
      math(EXPR _cases_after "${_cases} + ${_count_${_suite}}")
      list(JOIN _group "+" _name)
      string(LENGTH "${_name}+${_suite}" _name_after)
      if(NOT _labelled STREQUAL _group_labelled OR _in_group EQUAL 8 OR _cases_after GREATER 60 OR
         _name_after GREATER 100)
        _velmora_write_test_group()
        set(_group "")
      endif()
    endif()
    if(_group STREQUAL "")
      set(_cases ${_count_${_suite}})
      set(_group_labelled "${_labelled}")
    else()
      set(_cases ${_cases_after})
    endif()
    list(APPEND _group "${_suite}")
  endforeach()
  if(NOT _group STREQUAL "")
    _velmora_write_test_group()
  endif()
  file(WRITE "${Out}" "${_text}")
endfunction()

# Writes into Out the CTest case of a program that cannot list its cases, after _text, named
# after the program: its runner names the program as failed with what its listing does.
# The list is dated back to 1970, so that the next run asks the program again: what kept it from
# listing may lie in the run rather than in the program (a temporary folder the sandbox refuses).
macro(_velmora_write_cannot_list)
  get_filename_component(_name "${Exe}" NAME)
  file(WRITE "${Out}" "${_text}"
       "add_test([==[${_name}_cannot_list]==] bash [==[${Runner}]==] --cannot-list [==[${Exe}]==])\n"
       "set_tests_properties([==[${_name}_cannot_list]==] PROPERTIES WORKING_DIRECTORY [==[${WorkDir}]==])\n")
  execute_process(COMMAND touch -d @0 "${Out}")
endmacro()

# Adds to _text the CTest case of the suites _group (_cases cases, which the runner holds the group
# to), named after them joined with "+", labelled "stores" where _group_labelled is set.
macro(_velmora_write_test_group)
  list(JOIN _group "+" _name)
  # The watch of the test main ends a case that hangs (after 300 seconds); the runner's limit of
  # the group leaves room for two such hangs in each suite (a hang common to the suite then names
  # its rest as not run) and a minute for every case. The runner ends the group itself at its
  # limit and names the cases left; CTest's limit only stands behind it.
  list(LENGTH _group _in_group)
  math(EXPR _limit "600 * ${_in_group} + 60 * ${_cases}")
  math(EXPR _timeout "${_limit} + 300")
  set(_labels "")
  if(_group_labelled)
    set(_labels " LABELS stores")
  endif()
  # The disabled cases the runner names: those of the group's suites, and with the first group
  # those of suites that run no case.
  set(_disabled ${_disabled_first})
  set(_disabled_first "")
  foreach(_suite IN LISTS _group)
    list(APPEND _disabled ${_disabled_${_suite}})
  endforeach()
  set(_disabled_arg "")
  if(_disabled)
    list(JOIN _disabled ":" _disabled_arg)
    set(_disabled_arg " [==[${_disabled_arg}]==]")
  endif()
  string(APPEND _text
         "add_test([==[${_name}]==] bash [==[${Runner}]==] [==[${Exe}]==] [==[${_name}]==] ${_limit} ${_cases}"
         "${_disabled_arg})\n"
         "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WorkDir}]==] "
         "TIMEOUT ${_timeout} SKIP_RETURN_CODE 77${_labels})\n")
endmacro()
