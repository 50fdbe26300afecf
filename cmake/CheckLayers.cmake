# The layer rule of the libraries, checked over every source: a library's sources include only its
# own headers and those of the libraries below it (platform <- foundation <- editor <- styleview <-
# app <- plugins). Inside plugins/, each program's folder includes only itself and plugins/common,
# which includes no program's folder. testsupport/ sits on platform and foundation and is read by
# tests alone; a library's tests/ may read testsupport/ and the data generators of bench/ too.
# Run as a test: cmake -DROOT=<repository> -P CheckLayers.cmake; every breach is printed with its
# file and the header it reads, and the run fails when there is one.

cmake_policy(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<repository>")
endif()

set(_libraries platform foundation editor styleview app plugins)
set(_plugin_programs birthday diary download import)

# The top folders File (a path from the root) may include, into the variable Out.
function(_velmora_allowed_folders File Out)
  string(REGEX MATCH "^[^/]+" _top "${File}")
  set(_allowed)
  if(_top STREQUAL "testsupport")
    set(_allowed platform foundation testsupport)
  elseif(_top STREQUAL "bench")
    set(_allowed ${_libraries} bench testsupport)
  else()
    list(FIND _libraries "${_top}" _rank)
    if(_rank GREATER_EQUAL 0)
      list(SUBLIST _libraries 0 ${_rank} _allowed)
      list(APPEND _allowed "${_top}")
      if(File MATCHES "^[^/]+/tests/")
        list(APPEND _allowed testsupport bench)
      endif()
    endif()
  endif()
  set(${Out} "${_allowed}" PARENT_SCOPE)
endfunction()

# Whether File, inside plugins/, may include the plugins/ header Header (both paths from the root).
function(_velmora_plugin_include_allowed File Header Out)
  string(REGEX MATCH "^plugins/([^/]+)/" _ "${File}")
  set(_from "${CMAKE_MATCH_1}")
  string(REGEX MATCH "^plugins/([^/]+)/" _ "${Header}")
  set(_to "${CMAKE_MATCH_1}")
  set(_ok TRUE)
  if(_from IN_LIST _plugin_programs)
    if(NOT _to STREQUAL _from AND NOT _to STREQUAL "common")
      set(_ok FALSE)
    endif()
  elseif(_from STREQUAL "common")
    if(NOT _to STREQUAL "common")
      set(_ok FALSE)
    endif()
  endif()
  set(${Out} ${_ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _sources RELATIVE "${ROOT}" "${ROOT}/platform/*" "${ROOT}/foundation/*" "${ROOT}/editor/*"
     "${ROOT}/styleview/*" "${ROOT}/app/*" "${ROOT}/plugins/*" "${ROOT}/testsupport/*" "${ROOT}/bench/*")
list(FILTER _sources INCLUDE REGEX "\\.(h|hpp|cpp|cc|inc)$")

set(_breaches 0)
foreach(_file IN LISTS _sources)
  _velmora_allowed_folders("${_file}" _allowed)
  file(STRINGS "${ROOT}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]*)\"")
      continue()
    endif()
    set(_header "${CMAKE_MATCH_1}")
    set(_folder "${CMAKE_MATCH_2}")
    # Only the project's own folders are ruled here; a path of another kind is no layer's.
    if(NOT _folder IN_LIST _libraries AND NOT _folder STREQUAL "testsupport" AND NOT _folder STREQUAL "bench")
      continue()
    endif()
    if(NOT _folder IN_LIST _allowed)
      math(EXPR _breaches "${_breaches} + 1")
      string(REPLACE ";" ", " _may "${_allowed}")
      message("${_file}: includes \"${_header}\" from a layer above it (it may read ${_may})")
    elseif(_folder STREQUAL "plugins" AND _file MATCHES "^plugins/")
      _velmora_plugin_include_allowed("${_file}" "${_header}" _ok)
      if(NOT _ok)
        math(EXPR _breaches "${_breaches} + 1")
        message("${_file}: includes \"${_header}\" of another plug-in program (what two share "
                "belongs in plugins/common)")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH _sources _count)
if(_breaches GREATER 0)
  message(FATAL_ERROR "${_breaches} include(s) break the layers (${_count} sources read)")
endif()
message("The layers hold: ${_count} sources read")
