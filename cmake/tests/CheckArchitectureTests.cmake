# Runs the architecture check (CheckArchitecture.cmake) on maps with wrong statements and fails
# unless each is found: cmake -DROOT=<repository> -P CheckArchitectureTests.cmake.
# - ArchitectureMapWrong.md, on the repository: one wrong statement of each kind;
# - architecture/, a small tree with its own map: a header declaring a mutable global in every form
#   a header can (beside constants, functions, members and look-alikes that are none), none of them
#   listed, and files named alone that are and are not there; the check names exactly those.

cmake_policy(VERSION 3.25)

set(_check "${ROOT}/cmake/CheckArchitecture.cmake")
set(_missed 0)

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${ROOT} -DMAP=${CMAKE_CURRENT_LIST_DIR}/ArchitectureMapWrong.md
                        -P "${_check}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
set(_expected
  "names foundation/calendar/NoSuchFile.h, which does not exist"
  "names styleview/parts/NoSuch\\*.cpp, which matches no file"
  "puts velmora_styleview on velmora_foundation, which styleview/CMakeLists.txt does not link"
  "names velmora_ui for app/, whose CMakeLists.txt makes no such library"
  "lists NoSuchGlobal, which `foundation/calendar/Dates.h` does not declare"
  "foundation/calendar/Dates.h declares the global TodayWeekday, which the table of globals does not list")
foreach(_e IN LISTS _expected)
  if(NOT _out MATCHES "${_e}")
    message("not found: ${_e}")
    math(EXPR _missed "${_missed} + 1")
  endif()
endforeach()
if(_result EQUAL 0)
  message("the check passed a wrong map")
  math(EXPR _missed "${_missed} + 1")
endif()
if(_out MATCHES "Dates.h, which does not exist")
  message("the check found fault with a path that exists")
  math(EXPR _missed "${_missed} + 1")
endif()

set(_tree "${CMAKE_CURRENT_LIST_DIR}/architecture")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${_tree} -P "${_check}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _tree_out ERROR_VARIABLE _tree_out)
set(_header "platform/system/Globals.h")
set(_expected
  "ARCHITECTURE.md names Global.h, which is no file of the repository"
  "ARCHITECTURE.md names NoSuch*.cpp, which is no file of the repository"
  "ARCHITECTURE.md names Other.ini, which is no file of the repository and which no file of it writes"
  "the table of globals lists NotDeclared, which `${_header}` does not declare as a mutable global"
  "the table of globals lists Limit, which `${_header}` does not declare as a mutable global")
foreach(_global OnMessage IndentedCount SplitOverLines FirstOfTwo SecondOfTwo PointerA PointerB ArrayC
                PointerToConstText OnTick StaticInHeader AttributedFlag InlineCount InlineName
                InlinePairs ThreadSlot OnIdle PlainDefinition Origin CLinkage InCBlock
                NamespacedCount NestedFlag AfterABody)
  list(APPEND _expected "${_header} declares the global ${_global}, which the table of globals does not list")
endforeach()
# The lines the check printed, one a list item (a ";" reads as ","), without CMake's own.
string(REPLACE ";" "," _tree_out "${_tree_out}")
string(REPLACE "\n" ";" _lines "${_tree_out}")
list(FILTER _lines EXCLUDE REGEX "^(CMake Error| |$)")
set(_unexpected ${_lines})
foreach(_e IN LISTS _expected)
  list(FIND _lines "${_e}" _at)
  if(_at LESS 0)
    message("architecture/: not found: ${_e}")
    math(EXPR _missed "${_missed} + 1")
  endif()
  list(REMOVE_ITEM _unexpected "${_e}")
endforeach()
foreach(_line IN LISTS _unexpected)
  message("architecture/: found beyond the expected: ${_line}")
  math(EXPR _missed "${_missed} + 1")
endforeach()
if(_result EQUAL 0)
  message("architecture/: the check passed a wrong map")
  math(EXPR _missed "${_missed} + 1")
endif()

if(_missed GREATER 0)
  message(FATAL_ERROR "The architecture check missed what it should find:\n${_out}\n${_tree_out}")
endif()
