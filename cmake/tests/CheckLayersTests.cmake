# The layer check (cmake/CheckLayers.cmake) on the small trees of layers/, none of them built:
# - breaches/ holds each breach in every form an include can take (through a link, behind a byte
#   order mark, a form feed, a vertical tab or a carriage return alone too), in the targets' links
#   and include folders (its targets.cmake, as cmake/LayerRecord.cmake writes them), in the headers
#   the objects read (its ninja-deps.txt, as "ninja -t deps" prints them, the paths a build gives
#   in full written from "@ROOT@", the tree's root) and in the archives the programs' links read
#   (its build/test/build.ninja), beside things that only look like includes (in a comment, a
#   string, a raw string): the check names exactly its breaches;
# - project/ is a tiny project whose targets break the layers; configured in WORK, its record
#   (cmake/LayerRecord.cmake) shows each breach to the check;
# - clean/ holds allowed includes of every form (a link to a lower layer's header among them) and
#   allowed links: the check passes.
# Run as a test: cmake -DWORK=<a folder to configure in> -P CheckLayersTests.cmake

cmake_policy(VERSION 3.25)

if(NOT WORK)
  message(FATAL_ERROR "CheckLayersTests.cmake needs -DWORK=<a folder to configure in>")
endif()
set(_check "${CMAKE_CURRENT_LIST_DIR}/../CheckLayers.cmake")
set(_trees "${CMAKE_CURRENT_LIST_DIR}/layers")
set(_failures 0)

# Runs the check with the arguments ARGN; whether it failed into Failed, the lines naming a breach
# into Lines (a ";" of a line reads as ",", as it would split the line as a list item).
function(_velmora_run_check Failed Lines)
  execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN} -P "${_check}" RESULT_VARIABLE _result
                  OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  string(REPLACE ";" "," _output "${_output}")
  string(REPLACE "\n" ";" _output "${_output}")
  list(FILTER _output INCLUDE REGEX "^[A-Za-z0-9_./]+: ")
  set(_failed TRUE)
  if(_result EQUAL 0)
    set(_failed FALSE)
  endif()
  set(${Failed} ${_failed} PARENT_SCOPE)
  set(${Lines} "${_output}" PARENT_SCOPE)
endfunction()

# Compares the lines the check printed on the tree Tree with those expected (the variable named
# Expected) and whether it failed with whether it should (a breach expected); each difference is
# printed and counted in _failures.
function(_velmora_compare Tree Failed Lines Expected)
  set(_count 0)
  set(_missing ${${Expected}})
  set(_unexpected ${Lines})
  foreach(_line IN LISTS Lines)
    list(REMOVE_ITEM _missing "${_line}")
  endforeach()
  foreach(_line IN LISTS ${Expected})
    list(REMOVE_ITEM _unexpected "${_line}")
  endforeach()
  foreach(_line IN LISTS _missing)
    message("${Tree}/: not reported: ${_line}")
    math(EXPR _count "${_count} + 1")
  endforeach()
  foreach(_line IN LISTS _unexpected)
    message("${Tree}/: reported beyond the expected: ${_line}")
    math(EXPR _count "${_count} + 1")
  endforeach()
  set(_should_fail FALSE)
  if(${Expected})
    set(_should_fail TRUE)
  endif()
  if(NOT Failed STREQUAL _should_fail)
    message("${Tree}/: the check failed: ${Failed}, as it should: ${_should_fail}")
    math(EXPR _count "${_count} + 1")
  endif()
  math(EXPR _count "${_failures} + ${_count}")
  set(_failures ${_count} PARENT_SCOPE)
endfunction()

set(_platform_reads_mains "from a layer above it (it may read platform)")
set(_breaches
  # Each form of include of a header above the layer.
  "platform/system/Quoted.h: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/Climbing.h: includes \"../../app/main/VelmoraMains.h\" (app/main/VelmoraMains.h) ${_platform_reads_mains}"
  "platform/system/Detour.h: includes \"platform/../app/main/VelmoraMains.h\" (app/main/VelmoraMains.h) ${_platform_reads_mains}"
  "platform/system/Angled.h: includes <app/main/VelmoraMains.h> ${_platform_reads_mains}"
  "platform/system/ThroughMacro.cpp: includes a header that is not written out (#include VELMORA_MAINS), name the header in the include itself"
  "platform/system/SplitAfterInclude.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/SplitKeyword.cpp: includes <app/main/VelmoraMains.h> ${_platform_reads_mains}"
  "platform/system/AfterComment.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/AfterLongComment.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/Digraph.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/IncludeNext.h: includes <app/main/VelmoraMains.h> ${_platform_reads_mains}"
  "platform/system/CommentMarkInString.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/ByteOrderMark.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/FormFeed.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/VerticalTab.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/CarriageReturns.cpp: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  # A link in the layer to a header above it, and an include through it.
  "platform/system/LinkedMains.h: is a link to app/main/VelmoraMains.h ${_platform_reads_mains}"
  "platform/system/ThroughLink.cpp: includes \"platform/system/LinkedMains.h\" (app/main/VelmoraMains.h) ${_platform_reads_mains}"
  # A file of another name, read because a source includes it.
  "platform/system/Tables.def: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/Nowhere.h: includes \"../../../app/main/VelmoraMains.h\", which climbs with \"..\" to no file of the repository (a header is named by its path from the root)"
  # The test helpers are for tests alone; a plug-in program reads no other's folder.
  "platform/system/ReadsTestSupport.cpp: includes \"testsupport/TestSupport.h\" ${_platform_reads_mains}"
  "plugins/diary/Diary.cpp: includes \"plugins/birthday/Birthdays.h\" of another plug-in program (what two share belongs in plugins/common)"
  # Inside the platform, painting reads no control.
  "platform/painting/Printer.cpp: includes \"platform/controls/Progress.h\" from a folder of the platform above its own (it may read platform/system, platform/painting)"
  # Links: named, through a generator expression, through an interface library, as a file.
  "platform/CMakeLists.txt: velmora_platform links velmora_app from a layer above it (it may link nothing of the project)"
  "foundation/CMakeLists.txt: velmora_foundation links velmora_app through velmora_glue from a layer above it (it may link velmora_platform)"
  "editor/CMakeLists.txt: velmora_editor links velmora_testsupport from a layer above it (it may link velmora_platform, velmora_foundation)"
  "platform/CMakeLists.txt: platform_tests links velmora_editor from a layer above it (it may link velmora_platform, velmora_testsupport)"
  # Include folders inside a layer, as a folder and as a flag.
  "foundation/CMakeLists.txt: velmora_foundation reads the include folder app/main (the one include folder of the sources is the repository's root)"
  "foundation/CMakeLists.txt: velmora_foundation reads the include folder styleview/table (the one include folder of the sources is the repository's root)"
  # Headers an object read, whatever the include said: one report a target and header.
  "platform/CMakeFiles/velmora_platform.dir/Unity/unity_0_cxx.cxx.o: velmora_platform read \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "foundation/CMakeFiles/foundation_tests.dir/tests/BooksTests.cpp.o: foundation_tests read \"styleview/table/ScheduleTables.h\" from a layer above it (it may read platform, foundation, testsupport, bench)"
  "platform/CMakeFiles/platform_tests.dir/tests/QuotedTests.cpp.o: platform_tests read \"platform/system/LinkedMains.h\" (app/main/VelmoraMains.h) from a layer above it (it may read platform, testsupport, bench)"
  # Archives a program's link reads: an imported target's file, a library by -l.
  "platform/CMakeLists.txt: platform_tests links velmora_app (app/libvelmora_app.a in its link) from a layer above it (it may link velmora_platform, velmora_testsupport)"
  "foundation/CMakeLists.txt: files_test_helper links velmora_styleview (-lvelmora_styleview in its link) from a layer above it (it may link velmora_platform, velmora_foundation, velmora_testsupport)"
)
set(_clean)
foreach(_tree breaches clean)
  file(READ "${_trees}/${_tree}/ninja-deps.txt" _deps)
  string(REPLACE "@ROOT@" "${_trees}/${_tree}" _deps "${_deps}")
  file(WRITE "${WORK}/${_tree}-deps.txt" "${_deps}")
  _velmora_run_check(_failed _lines "-DROOT=${_trees}/${_tree}" "-DTARGETS=${_trees}/${_tree}/targets.cmake"
                     "-DDEPS=${WORK}/${_tree}-deps.txt" "-DBUILD=${_trees}/${_tree}/build/test")
  _velmora_compare(${_tree} ${_failed} "${_lines}" _${_tree})
endforeach()
# A record of the build that names no object is a fault of its own, not a clean build.
file(WRITE "${WORK}/empty-deps.txt" "")
set(_no_objects
  "build.ninja: the build's record of what its objects read names no object (ninja -t deps), so nothing of it was checked")
_velmora_run_check(_failed _lines "-DROOT=${_trees}/clean" "-DTARGETS=${_trees}/clean/targets.cmake"
                   "-DDEPS=${WORK}/empty-deps.txt" "-DBUILD=${_trees}/clean/build/test")
_velmora_compare(no-objects ${_failed} "${_lines}" _no_objects)

# Through an alias made after the link, through a library of another name inside a generator
# expression, through an imported target whose file is a higher layer's archive, and an include
# folder inside a layer.
set(_project_breaches
  "platform/CMakeLists.txt: velmora_platform links velmora_app from a layer above it (it may link nothing of the project)"
  "platform/CMakeLists.txt: velmora_platform links velmora_editor from a layer above it (it may link nothing of the project)"
  "platform/CMakeLists.txt: velmora_platform reads the include folder app/main (the one include folder of the sources is the repository's root)"
  "foundation/CMakeLists.txt: velmora_foundation links velmora_app through velmora_app_common from a layer above it (it may link velmora_platform)"
)
set(_record "${WORK}/layer-record")
file(REMOVE_RECURSE "${_record}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${_trees}/project" -B "${_record}"
                "-DVELMORA_CMAKE_DIR=${CMAKE_CURRENT_LIST_DIR}/.." RESULT_VARIABLE _result OUTPUT_QUIET
                ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0)
  message("project/ does not configure: ${_errors}")
  math(EXPR _failures "${_failures} + 1")
endif()
_velmora_run_check(_failed _lines "-DROOT=${_trees}/project" "-DTARGETS=${_record}/VelmoraLayers.cmake")
_velmora_compare(project ${_failed} "${_lines}" _project_breaches)
file(REMOVE_RECURSE "${_record}")

if(_failures GREATER 0)
  message(FATAL_ERROR "The layer check went wrong ${_failures} time(s)")
endif()
message("The layer check names each breach of breaches/ and project/, and passes clean/")
