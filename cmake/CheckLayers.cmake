# The layer rule of the libraries: a library's sources include only its own headers and those of
# the libraries below it (platform <- foundation <- editor <- styleview <- app <- plugins), and a
# library links only the libraries below it. Inside plugins/, each program's folder includes only
# itself and plugins/common, which includes no program's folder. testsupport/ sits on platform and
# foundation and is read by tests alone; a library's tests/ may read testsupport/ and the data
# generators of bench/ too.
#
# The includes are read as the compiler reads them (cmake/SourceText.cmake: a byte order mark is
# no text, a carriage return alone ends a line, a form feed or vertical tab is a space, continued
# lines are joined and comments dropped), "" and <> both count, as does the
# digraph "%:include", and a header is found beside the including file (the "" form) or from the
# repository's root, the one include folder, so that "../x.h" and "platform/../app/x.h" name the
# header they reach. An include whose header is not written out (through a macro) is refused, as
# is a path that climbs with ".." to no file of the repository, which another include folder could
# turn into any header. A header of an odd name that a source includes is read in its turn. A file
# is ruled by where it really lies: a link in a lower layer to a file of a layer above is a breach
# of its own, and an include through it reaches the file it links to.
#
# Run as a test: cmake -DROOT=<repository> [-DTARGETS=<record>] [-DBUILD=<build folder>
# -DNINJA=<ninja> | -DDEPS=<its "ninja -t deps">] -P CheckLayers.cmake, where the record
# (cmake/LayerRecord.cmake writes it at configure time) lists each target of the build with its
# folder, what it links and its include folders, and Ninja's record of the built objects gives the
# headers each one read (through links, where they really lie), and Ninja's build file the
# archives each program's link reads. Every breach is printed with its file and the header it reads
# (or the target and the library it links), and the run fails when there is one.

cmake_policy(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<repository>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
# Where the repository really lies, so that a path read through a link compares with it.
file(REAL_PATH "${ROOT}" ROOT)

set(_libraries platform foundation editor styleview app plugins)
set(_ruled ${_libraries} testsupport bench)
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

# Inside platform/ the folders stand in layers of their own: system <- painting <- controls (its
# tests/ and translations/ read them all). Whether File, inside platform/, may include the platform
# header Header (both paths from the root), into Out, and the folders it may read, said, into May.
set(_platform_folders system painting controls)
function(_velmora_platform_include_allowed File Header Out May)
  string(REGEX MATCH "^platform/([^/]+)/" _ "${File}")
  list(FIND _platform_folders "${CMAKE_MATCH_1}" _from)
  string(REGEX MATCH "^platform/([^/]+)/" _ "${Header}")
  list(FIND _platform_folders "${CMAKE_MATCH_1}" _to)
  set(_ok TRUE)
  set(_may)
  if(_from GREATER_EQUAL 0 AND _to GREATER _from)
    set(_ok FALSE)
    math(EXPR _length "${_from} + 1")
    list(SUBLIST _platform_folders 0 ${_length} _may)
    list(TRANSFORM _may PREPEND "platform/")
  endif()
  string(REPLACE ";" ", " _may "${_may}")
  set(${Out} ${_ok} PARENT_SCOPE)
  set(${May} "${_may}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/SourceText.cmake")

# The include directives of File (a path from the root) as the compiler sees them, one a list item,
# each from its "#" (or the digraph "%:") on, into the variable Out.
function(_velmora_include_directives File Out)
  velmora_source_text("${ROOT}/${File}" _text)
  # A raw string's lines are no directives.
  string(REGEX REPLACE "${VELMORA_RAW_STRING}" "" _text "${_text}")
  string(REPLACE ";" " " _text "${_text}")
  string(REGEX MATCHALL "\n[ \t]*(#|%:)[ \t]*(include_next|include|import)([^A-Za-z0-9_\n][^\n]*)?" _lines "${_text}")
  list(TRANSFORM _lines REPLACE "^\n[ \t]*" "")
  list(TRANSFORM _lines STRIP)
  set(${Out} "${_lines}" PARENT_SCOPE)
endfunction()

# The path from the root of the file Path (absolute) really is, read through every link on its way,
# into the variable Out: empty when it lies outside the repository.
function(_velmora_real_path Path Out)
  file(REAL_PATH "${Path}" _real)
  cmake_path(IS_PREFIX ROOT "${_real}" NORMALIZE _inside)
  set(_relative "")
  if(_inside)
    cmake_path(RELATIVE_PATH _real BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE _relative)
  endif()
  set(${Out} "${_relative}" PARENT_SCOPE)
endfunction()

# The path from the root of the file that the include of Header (Kind "quote" or "angle") in File
# reaches, into the variable Out: empty when it is no file of the repository.
function(_velmora_resolve_include File Kind Header Out)
  set(_found "")
  if(IS_ABSOLUTE "${Header}")
    set(_candidates "${Header}")
  else()
    set(_candidates)
    if(Kind STREQUAL "quote")
      get_filename_component(_dir "${ROOT}/${File}" DIRECTORY)
      list(APPEND _candidates "${_dir}/${Header}")
    endif()
    list(APPEND _candidates "${ROOT}/${Header}")
  endif()
  foreach(_candidate IN LISTS _candidates)
    cmake_path(NORMAL_PATH _candidate)
    cmake_path(IS_PREFIX ROOT "${_candidate}" NORMALIZE _inside)
    if(_inside)
      cmake_path(RELATIVE_PATH _candidate BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE _relative)
    endif()
    # The "" form reads the file beside the includer when there is one, else it searches the
    # include folders as <> does.
    if(EXISTS "${_candidate}" AND NOT IS_DIRECTORY "${_candidate}")
      _velmora_real_path("${_candidate}" _found)
      break()
    endif()
    # A header yet to be made, or a wrong name the compiler refuses, is ruled by its path all the same.
    if(_inside)
      set(_found "${_relative}")
    endif()
  endforeach()
  set(${Out} "${_found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _sources RELATIVE "${ROOT}" "${ROOT}/platform/*" "${ROOT}/foundation/*" "${ROOT}/editor/*"
     "${ROOT}/styleview/*" "${ROOT}/app/*" "${ROOT}/plugins/*" "${ROOT}/testsupport/*" "${ROOT}/bench/*")
list(FILTER _sources INCLUDE REGEX "\\.(h|hh|hpp|hxx|inc|ipp|tcc|c|cc|cpp|cxx)$")
foreach(_file IN LISTS _sources)
  set(_queued_${_file} TRUE)
endforeach()

# Whether _file (a path from the root, which may read the folders _allowed lists, said in _may)
# may reach the file Reached: a breach is counted and said as "<_file>: <What> ...". Only the
# project's own folders are ruled here; a path of another kind is no layer's.
macro(_velmora_check_reach What Reached)
  string(REGEX MATCH "^[^/]+" _reach_folder "${Reached}")
  if(_reach_folder IN_LIST _ruled AND NOT _reach_folder IN_LIST _allowed)
    math(EXPR _breaches "${_breaches} + 1")
    message("${_file}: ${What} from a layer above it (it may read ${_may})")
  elseif(_reach_folder STREQUAL "platform" AND _file MATCHES "^platform/")
    _velmora_platform_include_allowed("${_file}" "${Reached}" _ok _may_platform)
    if(NOT _ok)
      math(EXPR _breaches "${_breaches} + 1")
      message("${_file}: ${What} from a folder of the platform above its own (it may read ${_may_platform})")
    endif()
  elseif(_reach_folder STREQUAL "plugins" AND _file MATCHES "^plugins/")
    _velmora_plugin_include_allowed("${_file}" "${Reached}" _ok)
    if(NOT _ok)
      math(EXPR _breaches "${_breaches} + 1")
      message("${_file}: ${What} of another plug-in program (what two share belongs in plugins/common)")
    endif()
  endif()
endmacro()

set(_breaches 0)
set(_read 0)
# The sources, then each header of the ruled folders they reach that is not among them.
while(_sources)
  list(POP_FRONT _sources _file)
  math(EXPR _read "${_read} + 1")
  _velmora_allowed_folders("${_file}" _allowed)
  string(REPLACE ";" ", " _may "${_allowed}")
  # A link is the file it links to: a lower layer's name for a higher layer's header.
  _velmora_real_path("${ROOT}/${_file}" _real)
  if(_real AND NOT _real STREQUAL _file)
    _velmora_check_reach("is a link to ${_real}" "${_real}")
  endif()
  _velmora_include_directives("${_file}" _directives)
  foreach(_directive IN LISTS _directives)
    if(_directive MATCHES "^(#|%:)[ \t]*[a-z_]+[ \t]*\"([^\"]*)\"")
      set(_kind quote)
      set(_written "\"${CMAKE_MATCH_2}\"")
    elseif(_directive MATCHES "^(#|%:)[ \t]*[a-z_]+[ \t]*<([^>]*)>")
      set(_kind angle)
      set(_written "<${CMAKE_MATCH_2}>")
    else()
      math(EXPR _breaches "${_breaches} + 1")
      message("${_file}: includes a header that is not written out (${_directive}); name the header "
              "in the include itself")
      continue()
    endif()
    set(_header "${CMAKE_MATCH_2}")
    _velmora_resolve_include("${_file}" ${_kind} "${_header}" _reached)
    if(NOT _reached)
      if(_header MATCHES "(^|/)\\.\\.(/|$)")
        math(EXPR _breaches "${_breaches} + 1")
        message("${_file}: includes ${_written}, which climbs with \"..\" to no file of the repository "
                "(a header is named by its path from the root)")
      endif()
      continue()
    endif()
    # A header of no folder of the project is not read further.
    string(REGEX MATCH "^[^/]+" _folder "${_reached}")
    if(NOT _folder IN_LIST _ruled)
      continue()
    endif()
    set(_shown "${_written}")
    if(NOT _header STREQUAL _reached)
      string(APPEND _shown " (${_reached})")
    endif()
    _velmora_check_reach("includes ${_shown}" "${_reached}")
    if(NOT _queued_${_reached} AND EXISTS "${ROOT}/${_reached}")
      set(_queued_${_reached} TRUE)
      list(APPEND _sources "${_reached}")
    endif()
  endforeach()
endwhile()

# The libraries of the project that the target Target, made in the folder Dir (from the root), may
# link, into Out: a library the libraries below it, another target (a program or a test) those of
# its folder's layer and below, with testsupport.
function(_velmora_may_link Target Dir Out)
  string(REGEX MATCH "^[^/]+" _top "${Dir}")
  string(REGEX MATCH "^velmora_(.+)$" _ "${Target}")
  set(_own "${CMAKE_MATCH_1}")
  if(_own IN_LIST _libraries)
    list(FIND _libraries "${_own}" _rank)
    list(SUBLIST _libraries 0 ${_rank} _may_link)
  elseif(_own STREQUAL "testsupport")
    set(_may_link platform foundation)
  elseif(_top IN_LIST _libraries)
    list(FIND _libraries "${_top}" _rank)
    math(EXPR _rank "${_rank} + 1")
    list(SUBLIST _libraries 0 ${_rank} _may_link)
    list(APPEND _may_link testsupport)
  else()
    set(_may_link ${_libraries} testsupport)
  endif()
  list(TRANSFORM _may_link PREPEND "velmora_" OUTPUT_VARIABLE _may_link)
  set(${Out} "${_may_link}" PARENT_SCOPE)
endfunction()

# The targets' links and include folders, from the record of the configured build.
set(_targets_read 0)
if(TARGETS)
  include("${TARGETS}")
  list(LENGTH VELMORA_TARGETS _targets_read)
  # Paths in the record are written from the repository's root as "<root>".
  set(_root_mark "<root>")

  # The targets of the record and the project's libraries (an imported target's file may be one
  # the record does not make) each target names among what it links, into velmora_links_<target>.
  list(TRANSFORM _ruled PREPEND "velmora_" OUTPUT_VARIABLE _named)
  list(PREPEND _named ${VELMORA_TARGETS})
  list(REMOVE_DUPLICATES _named)
  foreach(_target IN LISTS VELMORA_TARGETS)
    string(REPLACE "${VELMORA_RECORD_ROOT}" "${_root_mark}" _text "${VELMORA_LINKS_${_target}}")
    set(velmora_links_${_target})
    foreach(_other IN LISTS _named)
      string(REGEX REPLACE "([][+.*?^$()|\\])" "\\\\\\1" _name "${_other}")
      # An item is the target itself, a generator expression round it, its file or -l flag.
      if(NOT _other STREQUAL _target AND
         _text MATCHES "(^|[^A-Za-z0-9_]|[^A-Za-z0-9_]lib|-l)${_name}([^A-Za-z0-9_]|$)")
        list(APPEND velmora_links_${_target} ${_other})
      endif()
    endforeach()
  endforeach()

  foreach(_target IN LISTS VELMORA_TARGETS)
    set(_dir "${VELMORA_DIR_${_target}}")
    set(_where "CMakeLists.txt")
    if(_dir)
      set(_where "${_dir}/CMakeLists.txt")
    endif()
    _velmora_may_link("${_target}" "${_dir}" _may_link_targets)

    # Each library the target links, itself or through a target of another kind (an interface
    # library, say); what a library links is that library's own breach.
    set(_reported)
    foreach(_direct IN LISTS velmora_links_${_target})
      set(_reach "${_direct}")
      set(_queue "${_direct}")
      while(_queue)
        list(POP_FRONT _queue _next)
        string(REGEX MATCH "^velmora_(.+)$" _ "${_next}")
        if(CMAKE_MATCH_1 IN_LIST _ruled)
          continue()
        endif()
        foreach(_further IN LISTS velmora_links_${_next})
          if(NOT _further IN_LIST _reach AND NOT _further STREQUAL _target)
            list(APPEND _reach "${_further}")
            list(APPEND _queue "${_further}")
          endif()
        endforeach()
      endwhile()
      foreach(_library IN LISTS _reach)
        string(REGEX MATCH "^velmora_(.+)$" _ "${_library}")
        if(NOT CMAKE_MATCH_1 IN_LIST _ruled OR _library IN_LIST _may_link_targets
           OR _library IN_LIST _reported OR _library STREQUAL _target)
          continue()
        endif()
        list(APPEND _reported "${_library}")
        set(_linked_${_target}_${_library} TRUE)
        set(_through "")
        if(NOT _library STREQUAL _direct)
          set(_through " through ${_direct}")
        endif()
        string(REPLACE ";" ", " _may "${_may_link_targets}")
        if(NOT _may)
          set(_may "nothing of the project")
        endif()
        math(EXPR _breaches "${_breaches} + 1")
        message("${_where}: ${_target} links ${_library}${_through} from a layer above it (it may link ${_may})")
      endforeach()
    endforeach()

    # The one include folder of the sources is the root: a folder inside a layer would let a
    # source reach that layer's headers by a shorter name.
    string(REPLACE "${VELMORA_RECORD_ROOT}" "${_root_mark}" _text "${VELMORA_INCLUDES_${_target}}")
    string(REGEX MATCHALL "${_root_mark}/[^;\"'>$ ]+" _folders "${_text}")
    foreach(_folder IN LISTS _folders)
      string(REPLACE "${_root_mark}/" "" _folder "${_folder}")
      string(REGEX REPLACE "/+$" "" _folder "${_folder}")
      string(REGEX MATCH "^[^/]+" _top_folder "${_folder}")
      if(_top_folder IN_LIST _ruled)
        math(EXPR _breaches "${_breaches} + 1")
        message("${_where}: ${_target} reads the include folder ${_folder} (the one include folder of "
                "the sources is the repository's root)")
      endif()
    endforeach()
  endforeach()
endif()

# The headers each object of the build really read, as Ninja recorded them: what the reading of
# the sources above could miss (a header reached through another include folder, say). The
# objects of a library may read its layer and those below, those of a program or a test their
# folder's layer and below with testsupport and bench; a unity object compiles several sources, so
# a breach names the object and its target.
set(_objects_read 0)
if(DEPS OR NINJA)
  if(DEPS)
    file(READ "${DEPS}" _deps)
  else()
    execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t deps OUTPUT_VARIABLE _deps RESULT_VARIABLE _result
                    ERROR_QUIET)
    if(NOT _result EQUAL 0)
      set(_deps "")
    endif()
  endif()
  get_filename_component(BUILD "${BUILD}" ABSOLUTE)
  file(REAL_PATH "${BUILD}" BUILD)
  string(REPLACE ";" " " _deps "${_deps}")
  # Each object's line, and each header of the project it read (what lies under /usr is not ours).
  string(REGEX MATCHALL "\n[^ \n][^\n]*: #deps|\n    [^\n]+" _entries "\n${_deps}")
  list(FILTER _entries EXCLUDE REGEX "^\n    /usr/")
  set(_object "")
  foreach(_entry IN LISTS _entries)
    if(_entry MATCHES "^\n([^ ][^\n]*): #deps$")
      set(_object "${CMAKE_MATCH_1}")
      math(EXPR _objects_read "${_objects_read} + 1")
      set(_target "")
      if(_object MATCHES "^((.*)/)?CMakeFiles/([^/]+)\\.dir/")
        set(_target "${CMAKE_MATCH_3}")
        string(REGEX MATCH "^[^/]+" _top "${CMAKE_MATCH_2}")
        string(REGEX MATCH "^velmora_(.+)$" _ "${_target}")
        if(CMAKE_MATCH_1 IN_LIST _libraries OR CMAKE_MATCH_1 STREQUAL "testsupport")
          _velmora_allowed_folders("${CMAKE_MATCH_1}/" _allowed)
        elseif(_top IN_LIST _ruled)
          _velmora_allowed_folders("${_top}/tests/" _allowed)
        else()
          set(_allowed ${_ruled})
        endif()
        string(REPLACE ";" ", " _may "${_allowed}")
      endif()
      continue()
    endif()
    if(NOT _target)
      continue()
    endif()
    # Each path as the object named it (from the root) and where it really lies, once a path.
    string(STRIP "${_entry}" _path)
    if(NOT DEFINED _real_${_path})
      set(_full "${_path}")
      if(NOT IS_ABSOLUTE "${_full}")
        set(_full "${BUILD}/${_full}")
      endif()
      _velmora_real_path("${_full}" _real_${_path})
      cmake_path(NORMAL_PATH _full)
      set(_named_${_path} "")
      cmake_path(IS_PREFIX ROOT "${_full}" NORMALIZE _inside)
      if(_inside)
        cmake_path(RELATIVE_PATH _full BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE _named_${_path})
      endif()
    endif()
    set(_header "${_real_${_path}}")
    if(NOT _header)
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" _folder "${_header}")
    if(_folder IN_LIST _ruled AND NOT _folder IN_LIST _allowed AND NOT _reported_${_target}_${_header})
      set(_reported_${_target}_${_header} TRUE)
      math(EXPR _breaches "${_breaches} + 1")
      set(_shown "\"${_header}\"")
      if(_named_${_path} AND NOT _named_${_path} STREQUAL _header)
        set(_shown "\"${_named_${_path}}\" (${_header})")
      endif()
      message("${_object}: ${_target} read ${_shown} from a layer above it (it may read ${_may})")
    endif()
  endforeach()
  # A build whose record names no object (the record unreadable, or read wrongly) would let every
  # header an object read pass unseen.
  if(_objects_read EQUAL 0)
    math(EXPR _breaches "${_breaches} + 1")
    message("build.ninja: the build's record of what its objects read names no object (ninja -t deps), so nothing of it was checked")
  endif()
endif()

# The archives each program's link really reads, from Ninja's build file: what a target links
# beyond what the record can name (an imported target declared in a folder of its own, whose file
# is a higher layer's archive, say) shows in the link of every program that links it.
set(_links_read 0)
if(BUILD AND EXISTS "${BUILD}/build.ninja")
  file(STRINGS "${BUILD}/build.ninja" _statements REGEX "^build |^  LINK_LIBRARIES = ")
  # The rule of a program's link names its target: CXX_EXECUTABLE_LINKER__<target>_<configuration>.
  set(_linker "[A-Za-z0-9_]*_(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__([A-Za-z0-9_.+-]+)_[A-Za-z0-9]*")
  set(_target "")
  foreach(_statement IN LISTS _statements)
    if(_statement MATCHES "^build ([^:]+): ${_linker}( |$)")
      set(_output "${CMAKE_MATCH_1}")
      set(_target "${CMAKE_MATCH_3}")
      set(_dir "${VELMORA_DIR_${_target}}")
      if(NOT DEFINED VELMORA_DIR_${_target})
        get_filename_component(_dir "${_output}" DIRECTORY)
      endif()
      set(_where "CMakeLists.txt")
      if(_dir)
        set(_where "${_dir}/CMakeLists.txt")
      endif()
      _velmora_may_link("${_target}" "${_dir}" _may_link_targets)
      continue()
    elseif(_statement MATCHES "^build ")
      set(_target "")
      continue()
    endif()
    if(NOT _target)
      continue()
    endif()
    math(EXPR _links_read "${_links_read} + 1")
    string(REGEX MATCHALL "(^|[ /,=])(-l|lib)velmora_[A-Za-z0-9_]+" _archives "${_statement}")
    foreach(_archive IN LISTS _archives)
      string(REGEX REPLACE "^.*(-l|lib)(velmora_[A-Za-z0-9_]+)$" "\\2" _library "${_archive}")
      string(REGEX MATCH "^velmora_(.+)$" _ "${_library}")
      if(NOT CMAKE_MATCH_1 IN_LIST _ruled OR _library IN_LIST _may_link_targets OR _library STREQUAL _target
         OR _linked_${_target}_${_library})
        continue()
      endif()
      set(_linked_${_target}_${_library} TRUE)
      string(REGEX REPLACE "^[ /,=]" "" _archive "${_archive}")
      string(REGEX MATCH "[^ ]*${_archive}[^ ]*" _item "${_statement}")
      string(REPLACE ";" ", " _may "${_may_link_targets}")
      math(EXPR _breaches "${_breaches} + 1")
      message("${_where}: ${_target} links ${_library} (${_item} in its link) from a layer above it (it may link ${_may})")
    endforeach()
  endforeach()
endif()

if(_breaches GREATER 0)
  message(FATAL_ERROR "${_breaches} breach(es) of the layers (${_read} sources, ${_targets_read} targets, "
          "${_objects_read} objects, ${_links_read} links read)")
endif()
message("The layers hold: ${_read} sources, ${_targets_read} targets, ${_objects_read} objects, ${_links_read} links read")
