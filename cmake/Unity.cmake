# glamora_unity_by_folder(TARGET ROOT): the target's sources of one folder under ROOT (engine/<part>, backend/<part>
# and app/<part> count as folders of their own) compile as one unit. Headers, templates and inline code are then read
# and instantiated once a folder instead of once a file, which about halves the build's compile time. A name a source
# keeps to itself (an anonymous namespace, a static function) must therefore differ from its folder neighbours'.
# GLAMORA_UNITY=OFF compiles every source alone (to check that each includes what it uses).
function(glamora_unity_by_folder target root)
  if(NOT GLAMORA_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    get_filename_component(src ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${root} ${src})
    string(REGEX MATCH "^((engine|backend|app)/[^/]+|[^/]+)/" group "${rel}")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Inside a unit, a source's file-local types look to the compiler as if they came from a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
