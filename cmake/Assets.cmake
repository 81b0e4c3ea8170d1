# Fonts come from Debian's font packages, never from the repository.
set(GLAMORA_FONTS
  "display|/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
  "text|/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
  "text-regular|/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf"
  # the characters of other scripts (Chinese, Japanese, Korean, ...) that the fonts above lack
  "fallback|/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
  # one face per script for the rest, tried in this order (src/backend/sdl/SdlText.cpp lists them with their
  # scripts): Latin, Cyrillic and Greek letters the game's fonts lack, then the scripts of India, the Middle East
  # and Thailand, then symbols
  "fallback-latin|/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
  "fallback-devanagari|/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"
  "fallback-bengali|/usr/share/fonts/truetype/noto/NotoSansBengali-Bold.ttf"
  "fallback-tamil|/usr/share/fonts/truetype/noto/NotoSansTamil-Bold.ttf"
  "fallback-arabic|/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"
  "fallback-hebrew|/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf"
  "fallback-thai|/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf"
  "fallback-symbols|/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"
  # emoji in a name, drawn in one colour like the letters
  "fallback-emoji|/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf")

# A cross build links the native build's share/glamora (GLAMORA_ASSETS_FROM): every asset there, copied or made,
# is the same file for either architecture.
if(GLAMORA_ASSETS_FROM)
  if(NOT EXISTS ${GLAMORA_ASSETS_FROM}/share/glamora/layouts)
    message(FATAL_ERROR "The native build at ${GLAMORA_ASSETS_FROM} has no assets yet: build it first")
  endif()
  if(EXISTS ${GLAMORA_ASSET_DIR} AND NOT IS_SYMLINK ${GLAMORA_ASSET_DIR})
    file(REMOVE_RECURSE ${GLAMORA_ASSET_DIR})  # a build tree from before it linked them
  endif()
  get_filename_component(share_dir ${GLAMORA_ASSET_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${share_dir})
  file(CREATE_LINK ${GLAMORA_ASSETS_FROM}/share/glamora ${GLAMORA_ASSET_DIR} SYMBOLIC)
add_custom_target(glamora_assets ALL)
  return()
endif()

# Copies the hand-written assets (the demo folder holds the front-end demo's screen, kept out of the game's
# layouts) into the build's share/glamora, file by file so a change copies only that file.
# Generated assets (atlases, sounds, bundles) are added by tools/CMakeLists.txt to the same target.
set(GLAMORA_COPIED_ASSETS)
foreach(folder layouts resources demo)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets/${folder}
       ${CMAKE_SOURCE_DIR}/assets/${folder}/*)
  foreach(f ${files})
    set(out ${GLAMORA_ASSET_DIR}/${folder}/${f})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/${folder}/${f} ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/assets/${folder}/${f} VERBATIM)
    list(APPEND GLAMORA_COPIED_ASSETS ${out})
  endforeach()
endforeach()

# A layout taken out of the sources goes from the build tree too, at the next configure: the scene manager takes
# every layouts/*.json of the build as a built-in scene, so a stale copy would still open (and be checked by the
# tests) after its screen was removed.
file(GLOB_RECURSE built_layouts RELATIVE ${GLAMORA_ASSET_DIR}/layouts ${GLAMORA_ASSET_DIR}/layouts/*.json)
foreach(f ${built_layouts})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/assets/layouts/${f})
    file(REMOVE ${GLAMORA_ASSET_DIR}/layouts/${f})
  endif()
endforeach()

# The build's copies of them:
foreach(entry ${GLAMORA_FONTS})
  string(REPLACE "|" ";" parts ${entry})
  list(GET parts 0 font_name)
  list(GET parts 1 font_file)
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "Font ${font_file} is missing: run scripts/setup.sh")
  endif()
  set(out ${GLAMORA_ASSET_DIR}/fonts/${font_name}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font_file} ${out} DEPENDS ${font_file} VERBATIM)
  list(APPEND GLAMORA_COPIED_ASSETS ${out})
endforeach()

# The licences of the copied faces go with them.
foreach(entry "noto|/usr/share/doc/fonts-noto-core/copyright" "droid|/usr/share/doc/fonts-droid-fallback/copyright"
              "symbola|/usr/share/doc/fonts-symbola/copyright")
  string(REPLACE "|" ";" parts ${entry})
  list(GET parts 0 licence_name)
  list(GET parts 1 licence_file)
  set(out ${GLAMORA_ASSET_DIR}/fonts/LICENSE-${licence_name}.txt)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${licence_file} ${out} DEPENDS ${licence_file} VERBATIM)
  list(APPEND GLAMORA_COPIED_ASSETS ${out})
endforeach()

add_custom_target(glamora_assets ALL DEPENDS ${GLAMORA_COPIED_ASSETS})
