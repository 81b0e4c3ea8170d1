# glamora_folder_units(TARGET ROOT): the target's sources of one folder under ROOT (engine/<part>, backend/<part> and
# app/<part> count as folders of their own) compile as one unit, a source made at configure time that includes them
# in name order. Headers, templates and inline code are then compiled once a folder instead of once a file, which
# about halves the build's compile time. A name a source keeps to itself (an anonymous namespace, a static function,
# a test's helper) must therefore differ from its folder neighbours'; the compiler says so when two collide.
# A source with compile settings of its own compiles alone: call this after setting them.
# GLAMORA_FOLDER_UNITS=OFF compiles every source alone (to check that each includes what it uses).
function(glamora_folder_units target root)
  if(NOT GLAMORA_FOLDER_UNITS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(groups)
  foreach(src ${sources})
    get_filename_component(src ${src} ABSOLUTE)
    get_source_file_property(definitions ${src} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(options ${src} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(NOT src MATCHES "\\.cpp$" OR definitions OR options)
      continue()
    endif()
    file(RELATIVE_PATH rel ${root} ${src})
    string(REGEX MATCH "^((engine|backend|app)/[^/]+|[^/]+)/" group "${rel}")
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" group "${group}")
    string(REGEX REPLACE "_$" "" group "${group}")
    list(APPEND groups ${group})
    list(APPEND members_${group} ${src})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(group ${groups})
    list(LENGTH members_${group} count)
    if(count LESS 2)
      continue()
    endif()
    list(SORT members_${group})
    set(content "// Made by the build (cmake/FolderUnits.cmake): the folder's sources as one unit.\n")
    foreach(src ${members_${group}})
      string(APPEND content "#include \"${src}\"\n")
    endforeach()
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/units/${target}/${group}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)  # written only when it changed
    set_source_files_properties(${members_${group}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${unit})
  endforeach()
  # Inside a unit, a source's file-local types look to the compiler as if they came from a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
