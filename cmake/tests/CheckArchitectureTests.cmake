# Runs the architecture check (CheckArchitecture.cmake) on a map with one wrong statement of each
# kind and fails unless each is found: cmake -DROOT=<repository> -P CheckArchitectureTests.cmake.

cmake_policy(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${ROOT} -DMAP=${CMAKE_CURRENT_LIST_DIR}/ArchitectureMapWrong.md
                        -P "${ROOT}/cmake/CheckArchitecture.cmake"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
set(_expected
  "names foundation/calendar/NoSuchFile.h, which does not exist"
  "names styleview/parts/NoSuch\\*.cpp, which matches no file"
  "puts velmora_styleview on velmora_foundation, which styleview/CMakeLists.txt does not link"
  "names velmora_ui for app/, whose CMakeLists.txt makes no such library"
  "lists NoSuchGlobal, which `foundation/calendar/Dates.h` does not declare"
  "foundation/calendar/Dates.h declares the global TodayWeekday, which the table of globals does not list")
set(_missed 0)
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
if(_missed GREATER 0)
  message(FATAL_ERROR "The architecture check missed what it should find:\n${_out}")
endif()
