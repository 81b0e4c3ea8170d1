# Linux desktop integration and the Debian packages: `cmake --build build/release --target package` makes
#   glamora_<version>_<arch>.deb       the game and its content server in /usr/games, the desktop entry, the
#                                      AppStream metadata and the man pages;
#   glamora-data_<version>_all.deb     what is the same on every architecture: share/glamora (art, sound, layouts,
#                                      the content folder, two screenshots the game draws itself, the fonts as
#                                      links into Debian's font packages) and the hicolor icons (tools/icon-render).
# Both carry the copyright file (the game's licence and each font's) and the changelog (packaging/debian/).
set(GLAMORA_SCREENSHOT_URL "https://glamora.invalid/screenshots" CACHE STRING
    "Web address where share/glamora/screenshots is published; AppStream wants its screenshots on the web")
set(desktop_id io.glamora.Glamora)
set(desktop_build ${CMAKE_BINARY_DIR}/desktop)

configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${desktop_id}.metainfo.xml.in
               ${desktop_build}/${desktop_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${desktop_id}.desktop DESTINATION share/applications
        COMPONENT game)
install(FILES ${desktop_build}/${desktop_id}.metainfo.xml DESTINATION share/metainfo COMPONENT game)

# The man pages: help2man reads --help and --version of the programs just built and adds the sections written in
# packaging/linux/<program>.h2m (keys, files, environment, exit status). A cross build takes the native build's
# (the same text), since help2man cannot run a foreign binary.
set(man_programs glamora glamora-content-server)
set(man_pages)
if(CMAKE_CROSSCOMPILING)
  get_filename_component(host_build ${GLAMORA_HOST_TOOLS} DIRECTORY)
  foreach(program ${man_programs})
    list(APPEND man_pages ${host_build}/desktop/${program}.6.gz)
  endforeach()
else()
  find_program(HELP2MAN help2man REQUIRED)
  set(glamora_man_name "a dress-up game: spa, wardrobe and a rival to beat")
  set(glamora-content-server_man_name "serve Glamora's content folder over HTTP")
  foreach(program ${man_programs})
    set(page ${desktop_build}/${program}.6.gz)
    set(sections ${CMAKE_SOURCE_DIR}/packaging/linux/${program}.h2m)
    add_custom_command(OUTPUT ${page}
      COMMAND ${HELP2MAN} --no-info --section=6 --name "${${program}_man_name}" --include=${sections}
              --output=${desktop_build}/${program}.6 $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${desktop_build}/${program}.6
      DEPENDS ${program} ${sections}
      COMMENT "Man page from ${program} --help" VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(glamora_man_page ALL DEPENDS ${man_pages})
endif()
install(FILES ${man_pages} DESTINATION share/man/man6 COMPONENT game)

# The copyright file and the changelog, in each package's documentation folder.
set(changelog_gz ${desktop_build}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog COMMENT "Package changelog")
add_custom_target(glamora_changelog ALL DEPENDS ${changelog_gz})
foreach(component game data)
  set(package glamora)
  if(component STREQUAL data)
    set(package glamora-data)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${changelog_gz} DESTINATION share/doc/${package}
          COMPONENT ${component})
endforeach()

# The fonts: links to the files of Debian's font packages (which the data package depends on), as the build's
# copies came from them (cmake/Assets.cmake), relative within /usr as Debian wants.
foreach(entry ${GLAMORA_FONTS})
  string(REPLACE "|" ";" parts ${entry})
  list(GET parts 0 font_name)
  list(GET parts 1 font_file)
  install(CODE "
    set(fonts \"\${CMAKE_INSTALL_PREFIX}/share/glamora/fonts\")
    file(RELATIVE_PATH target \"\${fonts}\" \"${font_file}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/${font_name}.ttf\" SYMBOLIC)
  " COMPONENT data)
endforeach()

# The two screenshots, drawn headless by the built game (in the emulator for a cross build) while it installs, not
# on every build.
set(game_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:glamora>)
install(CODE "
  set(shots \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/glamora/screenshots\")
  set(scratch \"${desktop_build}/screenshot-data\")
  file(REMOVE_RECURSE \"\${scratch}\")
  file(MAKE_DIRECTORY \"\${shots}\" \"\${scratch}\")
  set(ENV{SDL_VIDEODRIVER} dummy)
  set(ENV{SDL_AUDIODRIVER} dummy)
  execute_process(COMMAND ${game_command} --headless --data-dir \"\${scratch}\"
                          --screenshot MainScene \"\${shots}/main-menu.png\" RESULT_VARIABLE rc1)
  execute_process(COMMAND ${game_command} --headless --data-dir \"\${scratch}\" --seed 1
                          --script \"${CMAKE_SOURCE_DIR}/packaging/linux/second-screenshot.scn\" RESULT_VARIABLE rc2)
  if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR \"the package's screenshots could not be drawn (\${rc1}, \${rc2})\")
  endif()
  file(COPY \"\${scratch}/second.png\" DESTINATION \"\${shots}\")
" COMPONENT data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glamora)
set(CPACK_PACKAGE_VENDOR "Glamora")
set(GLAMORA_PACKAGE_CONTACT "Glamora developers <developers@glamora.invalid>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${GLAMORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME glamora)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME glamora-data)
# The synopsis, then the description in lines of at most 79 characters.
set(CPACK_DEBIAN_GAME_DESCRIPTION "casual dress-up game: spa, wardrobe and a rival to beat
Pick a themed event, give the girl a spa treatment with drag tools, dress her
from a 28-category wardrobe and face a randomly dressed rival. Both looks are
scored item by item; gems won unlock events and items.
Plays with a mouse or with touch; includes the local content server for the
downloadable events.")
set(CPACK_DEBIAN_DATA_DESCRIPTION "casual dress-up game: spa, wardrobe and a rival to beat (data)
The art, sound, layouts, icons and downloadable content of Glamora, the same
on every architecture. The game itself is in the glamora package.")
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "glamora-data (= ${PROJECT_VERSION})")
if(CMAKE_CROSSCOMPILING)
  # The arm64 libunibreak is unpacked from its package rather than installed (scripts/setup.sh: the package is not
  # multiarch), so dpkg-shlibdeps cannot say which package it comes from: named here.
  string(APPEND CPACK_DEBIAN_GAME_PACKAGE_DEPENDS ", libunibreak1")
endif()
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "fonts-quicksand, fonts-leckerli-one, fonts-droid-fallback, fonts-noto-core, fonts-symbola")
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package test makes the package and checks it unpacked, running a cross build's binary in the emulator
# (release and cross builds; a sanitizer build is not shipped).
if(NOT GLAMORA_SANITIZE)
  add_test(NAME package.deb
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCHECK=${CMAKE_SOURCE_DIR}/packaging/linux/check-package.sh
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${CMAKE_SOURCE_DIR}/packaging/linux/PackageTest.cmake)
  set_tests_properties(package.deb PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
endif()
