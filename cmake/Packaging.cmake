# Linux desktop integration and the Debian package: `cmake --build build/release --target package` makes
# glamora_<version>_<arch>.deb with the game, its content server, the assets under share/glamora, the desktop entry,
# the hicolor icons (tools/icon-render), the AppStream metadata with two screenshots the game draws itself, and a
# man page made from --help.
set(GLAMORA_SCREENSHOT_URL "https://glamora.invalid/screenshots" CACHE STRING
    "Web address where share/glamora/screenshots is published; AppStream wants its screenshots on the web")
set(desktop_id io.glamora.Glamora)
set(desktop_build ${CMAKE_BINARY_DIR}/desktop)

configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${desktop_id}.metainfo.xml.in
               ${desktop_build}/${desktop_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${desktop_id}.desktop DESTINATION share/applications)
install(FILES ${desktop_build}/${desktop_id}.metainfo.xml DESTINATION share/metainfo)

# The man page: help2man reads --help and --version of the game just built. A cross build takes the native build's
# (the same text), since help2man cannot run a foreign binary.
if(CMAKE_CROSSCOMPILING)
  get_filename_component(host_build ${GLAMORA_HOST_TOOLS} DIRECTORY)
  set(man_page ${host_build}/desktop/glamora.6.gz)
else()
  find_program(HELP2MAN help2man REQUIRED)
  set(man_page ${desktop_build}/glamora.6.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${HELP2MAN} --no-info --section=6 --name "a dress-up game: spa, wardrobe and a rival to beat"
            --output=${desktop_build}/glamora.6 $<TARGET_FILE:glamora>
    COMMAND gzip -9nf ${desktop_build}/glamora.6
    DEPENDS glamora
    COMMENT "Man page from glamora --help" VERBATIM)
  add_custom_target(glamora_man_page ALL DEPENDS ${man_page})
endif()
install(FILES ${man_page} DESTINATION share/man/man6)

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
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glamora)
set(CPACK_PACKAGE_VENDOR "Glamora")
set(GLAMORA_PACKAGE_CONTACT "Glamora developers <developers@glamora.invalid>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${GLAMORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual dress-up game: spa, wardrobe and a rival to beat")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a themed event, give the girl a spa treatment with drag tools, dress her from a 28-category wardrobe and\n\
face a randomly dressed rival. Both looks are scored item by item; gems won unlock events and items.\n\
Plays with a mouse or with touch; includes the local content server for downloadable events.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
