# glamora_add_bundle(NAME name OUT file SCENES scene.json... [PREFABS prefab.json...] [PREFAB_DIR dir]
#                    [ATLASES atlas.json...] [DEPENDS target-or-file...])
# Packs a bundle at build time with glamora-pack-bundle. A relative OUT lands in the build's share/glamora/content/.
# Every prefab the scenes (and the packed prefabs) name is packed too: the PREFABS given, else the one in PREFAB_DIR
# (assets/layouts/prefabs unless said otherwise), so a bundle carries its own prefabs.
# The bundle is rebuilt when a scene, prefab or atlas index changes; an atlas's pages are made with its index, so pass
# the target that produces them and the atlas's page 0 (<atlas>.png, rewritten whenever any of its pages changes)
# as DEPENDS. The bundle joins
# glamora_assets. Safe to include from anywhere, before or after tools/bundle-packer is added.
include_guard(GLOBAL)

function(glamora_add_bundle)
  cmake_parse_arguments(ARG "" "NAME;OUT;PREFAB_DIR" "SCENES;PREFABS;ATLASES;DEPENDS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_OUT OR NOT ARG_SCENES)
    message(FATAL_ERROR "glamora_add_bundle needs NAME, OUT and at least one of SCENES")
  endif()
  if(NOT ARG_PREFAB_DIR)
    set(ARG_PREFAB_DIR ${CMAKE_SOURCE_DIR}/assets/layouts/prefabs)
  endif()
  get_filename_component(prefab_dir ${ARG_PREFAB_DIR} ABSOLUTE)
  if(IS_ABSOLUTE ${ARG_OUT})
    set(out ${ARG_OUT})
  else()
    set(out ${GLAMORA_ASSET_DIR}/content/${ARG_OUT})
  endif()
  set(args --name ${ARG_NAME} --out ${out} --prefab-dir ${prefab_dir})
  # Any prefab of the folder may be named, so a change to any of them packs again.
  file(GLOB inputs CONFIGURE_DEPENDS ${prefab_dir}/*.json)
  foreach(kind scene prefab atlas)
    string(TOUPPER ${kind} list)
    if(kind STREQUAL "atlas")
      set(list ATLASES)
    else()
      set(list ${list}S)
    endif()
    foreach(file ${ARG_${list}})
      get_filename_component(file "${file}" ABSOLUTE)
      list(APPEND args --${kind} "${file}")
      list(APPEND inputs "${file}")
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND glamora-pack-bundle ${args}
    DEPENDS glamora-pack-bundle ${inputs} ${ARG_DEPENDS}
    COMMENT "Packing bundle ${ARG_NAME}" VERBATIM)
  string(MAKE_C_IDENTIFIER ${ARG_NAME} target_suffix)
  add_custom_target(glamora_bundle_${target_suffix} ALL DEPENDS ${out})
  add_dependencies(glamora_assets glamora_bundle_${target_suffix})
endfunction()
