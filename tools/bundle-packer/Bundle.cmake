# glamora_add_bundle(NAME name OUT file SCENES scene.json... [ATLASES atlas.json...] [DEPENDS target-or-file...])
# Packs a bundle at build time with glamora-pack-bundle. A relative OUT lands in the build's share/glamora/content/.
# The bundle is rebuilt when a scene or atlas index changes; an atlas's picture is made with its index, so pass the
# target or files that produce them (and any picture the packer reads) as DEPENDS. The bundle joins glamora_assets.
# Safe to include from anywhere, before or after tools/bundle-packer is added.
include_guard(GLOBAL)

function(glamora_add_bundle)
  cmake_parse_arguments(ARG "" "NAME;OUT" "SCENES;ATLASES;DEPENDS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_OUT OR NOT ARG_SCENES)
    message(FATAL_ERROR "glamora_add_bundle needs NAME, OUT and at least one of SCENES")
  endif()
  if(IS_ABSOLUTE ${ARG_OUT})
    set(out ${ARG_OUT})
  else()
    set(out ${GLAMORA_ASSET_DIR}/content/${ARG_OUT})
  endif()
  set(args --name ${ARG_NAME} --out ${out})
  set(inputs)
  foreach(scene ${ARG_SCENES})
    get_filename_component(scene ${scene} ABSOLUTE)
    list(APPEND args --scene ${scene})
    list(APPEND inputs ${scene})
  endforeach()
  foreach(atlas ${ARG_ATLASES})
    get_filename_component(atlas ${atlas} ABSOLUTE)
    list(APPEND args --atlas ${atlas})
    list(APPEND inputs ${atlas})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND glamora-pack-bundle ${args}
    DEPENDS glamora-pack-bundle ${inputs} ${ARG_DEPENDS}
    COMMENT "Packing bundle ${ARG_NAME}" VERBATIM)
  string(MAKE_C_IDENTIFIER ${ARG_NAME} target_suffix)
  add_custom_target(glamora_bundle_${target_suffix} ALL DEPENDS ${out})
  add_dependencies(glamora_assets glamora_bundle_${target_suffix})
endfunction()
