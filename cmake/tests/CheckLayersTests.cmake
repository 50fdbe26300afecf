# The layer check (cmake/CheckLayers.cmake) on the small trees of layers/: in breaches/ it names
# each breach, in every form an include can take, in the targets' links and include folders and in
# the headers the objects read (the tree's ninja-deps.txt, as "ninja -t deps" prints them), and
# nothing else (not an include in a comment or a string); clean/ passes.
# Run as a test: cmake -P CheckLayersTests.cmake

cmake_policy(VERSION 3.25)

set(_check "${CMAKE_CURRENT_LIST_DIR}/../CheckLayers.cmake")
set(_trees "${CMAKE_CURRENT_LIST_DIR}/layers")
set(_failures 0)

# Runs the check on the tree Tree; its result into Result, the lines naming a breach into Lines.
function(_velmora_check_tree Tree Result Lines)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${_trees}/${Tree}" "-DTARGETS=${_trees}/${Tree}/targets.cmake"
                  "-DDEPS=${_trees}/${Tree}/ninja-deps.txt" "-DBUILD=${_trees}/${Tree}/build/test" -P "${_check}" RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  # A ";" of a line would split it as a list item: it reads as ",".
  string(REPLACE ";" "," _output "${_output}")
  string(REPLACE "\n" ";" _output "${_output}")
  list(FILTER _output INCLUDE REGEX "^[A-Za-z0-9_./]+: ")
  set(${Result} "${_result}" PARENT_SCOPE)
  set(${Lines} "${_output}" PARENT_SCOPE)
endfunction()

set(_platform_reads_mains "from a layer above it (it may read platform)")
set(_expected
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
  # A file of another name, read because a source includes it.
  "platform/system/Tables.def: includes \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "platform/system/Nowhere.h: includes \"../../../app/main/VelmoraMains.h\", which climbs with \"..\" to no file of the repository (a header is named by its path from the root)"
  # The test helpers are for tests alone; a plug-in program reads no other's folder.
  "platform/system/ReadsTestSupport.cpp: includes \"testsupport/TestSupport.h\" ${_platform_reads_mains}"
  "plugins/diary/Diary.cpp: includes \"plugins/birthday/Birthdays.h\" of another plug-in program (what two share belongs in plugins/common)"
  # Links: named, through a generator expression, through an interface library, as a file.
  "platform/CMakeLists.txt: velmora_platform links velmora_app from a layer above it (it may link nothing of the project)"
  "foundation/CMakeLists.txt: velmora_foundation links velmora_app through velmora_glue from a layer above it (it may link velmora_platform)"
  "editor/CMakeLists.txt: velmora_editor links velmora_testsupport from a layer above it (it may link velmora_platform, velmora_foundation)"
  "platform/CMakeLists.txt: platform_tests links velmora_editor from a layer above it (it may link velmora_platform, velmora_testsupport)"
  # Headers an object read, whatever the include said: one report a target and header.
  "platform/CMakeFiles/velmora_platform.dir/Unity/unity_0_cxx.cxx.o: velmora_platform read \"app/main/VelmoraMains.h\" ${_platform_reads_mains}"
  "foundation/CMakeFiles/foundation_tests.dir/tests/BooksTests.cpp.o: foundation_tests read \"styleview/table/ScheduleTables.h\" from a layer above it (it may read platform, foundation, testsupport, bench)"
  # Include folders inside a layer, as a folder and as a flag.
  "foundation/CMakeLists.txt: velmora_foundation reads the include folder app/main (the one include folder of the sources is the repository's root)"
  "foundation/CMakeLists.txt: velmora_foundation reads the include folder styleview/table (the one include folder of the sources is the repository's root)"
)

_velmora_check_tree(breaches _result _lines)
set(_missing ${_expected})
list(REMOVE_ITEM _missing ${_lines})
set(_unexpected ${_lines})
list(REMOVE_ITEM _unexpected ${_expected})
if(_result EQUAL 0)
  message("breaches/: the check passed")
  math(EXPR _failures "${_failures} + 1")
endif()
foreach(_line IN LISTS _missing)
  message("breaches/: not reported: ${_line}")
  math(EXPR _failures "${_failures} + 1")
endforeach()
foreach(_line IN LISTS _unexpected)
  message("breaches/: reported beyond the expected: ${_line}")
  math(EXPR _failures "${_failures} + 1")
endforeach()

_velmora_check_tree(clean _result _lines)
if(NOT _result EQUAL 0)
  message("clean/: the check failed")
  math(EXPR _failures "${_failures} + 1")
endif()
foreach(_line IN LISTS _lines)
  message("clean/: reported: ${_line}")
  math(EXPR _failures "${_failures} + 1")
endforeach()

if(_failures GREATER 0)
  message(FATAL_ERROR "The layer check went wrong ${_failures} time(s)")
endif()
message("The layer check names each breach of breaches/ and passes clean/")
