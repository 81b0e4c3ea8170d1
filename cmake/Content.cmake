# The content folder the game downloads from, packed at build time into the build's share/glamora/content/ (and
# installed as share/glamora/content): the content server serves it, and any static HTTP server or CDN can serve
# the same files.
#   tables/<Name>.scnbox  the five downloadable events' dress-up screens: the scene, the dress-up prefabs and the
#                         event's art (its stage, dresses and wear); the shared art (ui, doll, make-up, accessories)
#                         comes with the game
#   dlc/showcase.scnbox   the content button's bundle: ShowcaseScene
#   dlc/winter.pack       a second content bundle: "Winter Gala" (scenes are named as the Extras list shows them)
#   dlc/list.txt          the content list, one "name<url>URL" line a bundle, URLs relative to the content base
# Their layouts live in assets/layouts/content/, which is never a folder of built-in scenes.
include(${CMAKE_SOURCE_DIR}/tools/bundle-packer/Bundle.cmake)
set(content_layouts ${CMAKE_SOURCE_DIR}/assets/layouts/content)
set(content_atlases ${GLAMORA_ASSET_DIR}/atlases)

# What comes only in the bundles is left out of the install (the build tree keeps it for the tests).
set(GLAMORA_BUNDLED_ONLY PATTERN "layouts/content" EXCLUDE)
foreach(table ${GLAMORA_TABLE_EVENTS})
  string(TOLOWER ${table} art)
  # every page of those atlases: <atlas>.png, <atlas>-1.png, ...
  list(APPEND GLAMORA_BUNDLED_ONLY REGEX "/atlases/${art}_(stage|dresses|wear)(\\.json|(-[0-9]+)?\\.png)$" EXCLUDE)
  if(GLAMORA_ASSETS_FROM)
    continue()  # a cross build links the native build's bundles (cmake/Assets.cmake)
  endif()
  # A build tree from before these screens moved into bundles still holds them as built-in scenes.
  file(REMOVE ${GLAMORA_ASSET_DIR}/layouts/MakeupScene_${table}.json)
  glamora_add_bundle(NAME ${table} OUT tables/${table}.scnbox
    SCENES ${content_layouts}/MakeupScene_${table}.json
    # the dress-up screen makes its item buttons at run time: no layout names that prefab
    PREFABS ${CMAKE_SOURCE_DIR}/assets/layouts/prefabs/ItemButton.json
    ATLASES ${content_atlases}/${art}_stage.json ${content_atlases}/${art}_dresses.json
            ${content_atlases}/${art}_wear.json
    # the packer rewrites an atlas's page 0 whenever any of its pages changed
    DEPENDS glamora_art ${content_atlases}/${art}_stage.png ${content_atlases}/${art}_dresses.png
            ${content_atlases}/${art}_wear.png)
endforeach()
if(GLAMORA_ASSETS_FROM)
  return()
endif()

# The table bundles' digests, recorded as they were packed: the game keeps and plays only these very files.
set(table_digests ${GLAMORA_ASSET_DIR}/table-digests.txt)
set(table_files "")
foreach(table ${GLAMORA_TABLE_EVENTS})
  list(APPEND table_files ${GLAMORA_ASSET_DIR}/content/tables/${table}.scnbox)
endforeach()
string(REPLACE ";" "," table_names "${GLAMORA_TABLE_EVENTS}")
add_custom_command(OUTPUT ${table_digests}
  COMMAND ${CMAKE_COMMAND} -DOUT=${table_digests} -DDIR=${GLAMORA_ASSET_DIR}/content/tables
          -DNAMES=${table_names} -P ${CMAKE_SOURCE_DIR}/cmake/TableDigests.cmake
  DEPENDS ${table_files} ${CMAKE_SOURCE_DIR}/cmake/TableDigests.cmake
  COMMENT "Recording the table bundles' digests" VERBATIM)
add_custom_target(glamora_table_digests ALL DEPENDS ${table_digests})
add_dependencies(glamora_assets glamora_table_digests)

glamora_add_bundle(NAME showcase OUT dlc/showcase.scnbox SCENES ${content_layouts}/ShowcaseScene.json
  ATLASES ${content_atlases}/showcase.json DEPENDS glamora_art ${content_atlases}/showcase.png)
glamora_add_bundle(NAME winter OUT dlc/winter.pack SCENES "${content_layouts}/Winter Gala.json"
  ATLASES ${content_atlases}/showcase.json DEPENDS glamora_art ${content_atlases}/showcase.png)

set(content_list ${GLAMORA_ASSET_DIR}/content/dlc/list.txt)
add_custom_command(OUTPUT ${content_list}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/content/dlc/list.txt ${content_list}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/content/dlc/list.txt VERBATIM)
add_custom_target(glamora_content_list ALL DEPENDS ${content_list})
add_dependencies(glamora_assets glamora_content_list)
