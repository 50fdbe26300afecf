# The grouping of a test program's suites into CTest cases (cmake/VelmoraTestGroups.cmake), on a
# made-up program that only lists its cases: a group closes before its ninth suite, before more
# than 60 cases and before a name longer than 100 characters, a disabled case stays a case of its
# own and is named by the runner of its suite's group (of the first group where its suite has no
# case that runs), each group carries the number of its cases, and the suites the list of the block
# stores names (a value-parameterised suite by either name, or ALL) are labelled "stores" in groups
# of their own. A program that lists no case it runs is one that cannot list its cases.
# Run as a test: cmake -DWORK=<a folder to write in> -P TestGroupsTests.cmake

cmake_policy(VERSION 3.25)

if(NOT WORK)
  message(FATAL_ERROR "TestGroupsTests.cmake needs -DWORK=<a folder to write in>")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/../VelmoraTestGroups.cmake")

string(REPEAT "L" 95 _long)
set(_listing "")
foreach(_i RANGE 1 9)
  string(APPEND _listing "S${_i}.\n  Case\n")
endforeach()
string(APPEND _listing "Big.\n")
foreach(_i RANGE 1 60)
  string(APPEND _listing "  Case${_i}\n")
endforeach()
string(APPEND _listing "Short.\n  Case\n  DISABLED_Case\n${_long}.\n  Case\nDISABLED_Off.\n  Case\n"
       "Prefix/Stored.  # GetParam() = 1\n  Case/0  # GetParam() = 1\nAfter.\n  Case\n")
file(MAKE_DIRECTORY "${WORK}")
set(_program "${WORK}/listing_tests")
file(WRITE "${_program}" "#!/bin/sh\ncat <<'EOF'\n${_listing}EOF\n")
file(CHMOD "${_program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The CTest cases for each list of the block stores: "name limit cases", with the disabled cases
# its runner names and " stores" where labelled; the disabled cases come first.
set(_stores_0 "")
set(_stores_1 "S3;Stored")
set(_stores_2 "ALL")
set(_expected_0
  "Short.DISABLED_Case" "DISABLED_Off.Case" "S1+S2+S3+S4+S5+S6+S7+S8 5280 8 DISABLED_Off.Case" "S9 660 1"
  "Big 4200 60" "Short 660 1 Short.DISABLED_Case" "${_long} 660 1" "Prefix/Stored+After 1320 2")
set(_expected_1
  "Short.DISABLED_Case" "DISABLED_Off.Case" "S1+S2 1320 2 DISABLED_Off.Case" "S3 660 1 stores"
  "S4+S5+S6+S7+S8+S9 3960 6" "Big 4200 60" "Short 660 1 Short.DISABLED_Case" "${_long} 660 1"
  "Prefix/Stored 660 1 stores" "After 660 1")
set(_expected_2
  "Short.DISABLED_Case" "DISABLED_Off.Case" "S1+S2+S3+S4+S5+S6+S7+S8 5280 8 DISABLED_Off.Case stores"
  "S9 660 1 stores" "Big 4200 60 stores" "Short 660 1 Short.DISABLED_Case stores" "${_long} 660 1 stores"
  "Prefix/Stored+After 1320 2 stores")

set(_failures 0)
foreach(_i RANGE 2)
  velmora_write_test_groups("${_program}" "${WORK}/groups.cmake" "${WORK}" runner.sh "${_stores_${_i}}")
  file(STRINGS "${WORK}/groups.cmake" _lines)
  set(_groups "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\] bash .* ([0-9]+) ([0-9]+)( \\[==\\[([^]]*)\\]==\\])?\\)$")
      list(APPEND _groups "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
      if(CMAKE_MATCH_5)
        list(POP_BACK _groups _group)
        list(APPEND _groups "${_group} ${CMAKE_MATCH_5}")
      endif()
    elseif(_line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\]")
      list(APPEND _groups "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "TIMEOUT ([0-9]+) .*LABELS stores")
      list(POP_BACK _groups _group)
      list(APPEND _groups "${_group} stores")
    endif()
  endforeach()
  if(NOT _groups STREQUAL _expected_${_i})
    string(REPLACE ";" "\n  " _got "${_groups}")
    string(REPLACE ";" "\n  " _want "${_expected_${_i}}")
    message("The stores \"${_stores_${_i}}\" gave the groups\n  ${_got}\ninstead of\n  ${_want}")
    math(EXPR _failures "${_failures} + 1")
  endif()
endforeach()
# Programs that list no case they run: nothing at all, or only disabled cases (of a suite whose
# name CMake would take for false). Their list is not kept: the next run asks them again.
foreach(_listing "" "Off.\n  DISABLED_Case\n")
  file(WRITE "${_program}" "#!/bin/sh\nprintf '${_listing}'\n")
  velmora_write_test_groups("${_program}" "${WORK}/groups.cmake" "${WORK}" runner.sh "")
  file(READ "${WORK}/groups.cmake" _groups)
  if(NOT _groups MATCHES "add_test\\(\\[==\\[listing_tests_cannot_list\\]==\\] bash \\[==\\[runner.sh\\]==\\] --cannot-list ")
    message("A program that lists \"${_listing}\" gave the groups\n${_groups}")
    math(EXPR _failures "${_failures} + 1")
  endif()
  if("${WORK}/groups.cmake" IS_NEWER_THAN "${_program}")
    message("The list of a program that lists \"${_listing}\" is kept for the next run")
    math(EXPR _failures "${_failures} + 1")
  endif()
endforeach()

if(_failures GREATER 0)
  message(FATAL_ERROR "The test groups are not as they should be")
endif()
