# velmora_record_layers(FILE): writes to FILE, for the test Layers (cmake/CheckLayers.cmake), each
# target of the project with its folder, what it links (libraries, with their generator expressions
# as written, and link options) and where its sources look for headers (include folders and compile
# options). Called once every target is made, at the end of the top CMakeLists.txt.

# The targets made in the folder Dir and in those below it, into Out.
function(_velmora_targets_under Dir Out)
  get_property(_targets DIRECTORY "${Dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirectories DIRECTORY "${Dir}" PROPERTY SUBDIRECTORIES)
  foreach(_subdirectory IN LISTS _subdirectories)
    _velmora_targets_under("${_subdirectory}" _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${Out} "${_targets}" PARENT_SCOPE)
endfunction()

# The files an imported target Target stands for (of every configuration), with those of what it
# links, into Out.
function(_velmora_imported_files Target Out)
  set(_files)
  get_target_property(_configurations ${Target} IMPORTED_CONFIGURATIONS)
  if(NOT _configurations)
    set(_configurations)
  endif()
  set(_properties IMPORTED_LOCATION IMPORTED_IMPLIB)
  foreach(_configuration IN LISTS _configurations)
    list(APPEND _properties IMPORTED_LOCATION_${_configuration} IMPORTED_IMPLIB_${_configuration})
  endforeach()
  foreach(_property IN LISTS _properties)
    get_target_property(_file ${Target} ${_property})
    if(_file)
      list(APPEND _files "${_file}")
    endif()
  endforeach()
  set(${Out} "${_files}" PARENT_SCOPE)
endfunction()

# The values of Target's properties named after Out, as one list, into Out; a target named by an
# alias is written by its own name, and an imported target with the files it stands for.
function(_velmora_target_values Target Out)
  set(_values)
  foreach(_property IN LISTS ARGN)
    get_target_property(_value ${Target} ${_property})
    if(NOT _value)
      continue()
    endif()
    foreach(_item IN LISTS _value)
      set(_files)
      if(TARGET "${_item}")
        get_target_property(_aliased "${_item}" ALIASED_TARGET)
        if(_aliased)
          set(_item "${_aliased}")
        endif()
        get_target_property(_imported "${_item}" IMPORTED)
        if(_imported AND _property MATCHES "LINK_LIBRARIES$")
          _velmora_imported_files("${_item}" _files)
        endif()
      endif()
      list(APPEND _values "${_item}" ${_files})
    endforeach()
  endforeach()
  set(${Out} "${_values}" PARENT_SCOPE)
endfunction()

function(velmora_record_layers file)
  _velmora_targets_under("${PROJECT_SOURCE_DIR}" _targets)
  set(_record "# Written by cmake/LayerRecord.cmake; read by cmake/CheckLayers.cmake.\n")
  string(APPEND _record "set(VELMORA_RECORD_ROOT [==[${PROJECT_SOURCE_DIR}]==])\n")
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_dir ${_target} SOURCE_DIR)
    file(RELATIVE_PATH _dir "${PROJECT_SOURCE_DIR}" "${_dir}")
    _velmora_target_values(${_target} _links LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS
                           INTERFACE_LINK_OPTIONS)
    _velmora_target_values(${_target} _includes INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
                           COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS)
    string(APPEND _record "list(APPEND VELMORA_TARGETS ${_target})\n"
           "set(VELMORA_DIR_${_target} [==[${_dir}]==])\n"
           "set(VELMORA_LINKS_${_target} [==[${_links}]==])\n"
           "set(VELMORA_INCLUDES_${_target} [==[${_includes}]==])\n")
  endforeach()
  set(_old "")
  if(EXISTS "${file}")
    file(READ "${file}" _old)
  endif()
  if(NOT _old STREQUAL _record)
    file(WRITE "${file}" "${_record}")
  endif()
endfunction()
