# The message catalogues: every po/<language>.po is compiled with msgfmt into the build's
# share/glamora/locale/<language>/LC_MESSAGES/glamora.mo, and the texts the code marks (tr, trn, N_) are extracted
# with xgettext into build/po/code.pot, which the catalogue test holds every catalogue to (the layouts' texts it
# reads from the layouts themselves).
find_program(GLAMORA_MSGFMT msgfmt)
find_program(GLAMORA_XGETTEXT xgettext)
if(NOT GLAMORA_MSGFMT OR NOT GLAMORA_XGETTEXT)
  message(FATAL_ERROR "msgfmt and xgettext are missing: run scripts/setup.sh (the gettext package)")
endif()

file(GLOB GLAMORA_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(GLAMORA_CATALOGUES)
foreach(po ${GLAMORA_PO_FILES})
  get_filename_component(language ${po} NAME_WE)
  set(mo ${GLAMORA_ASSET_DIR}/locale/${language}/LC_MESSAGES/glamora.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLAMORA_ASSET_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${GLAMORA_MSGFMT} --check-format -o ${mo} ${po}
    DEPENDS ${po} COMMENT "Compiling the ${language} texts" VERBATIM)
  list(APPEND GLAMORA_CATALOGUES ${mo})
endforeach()

file(GLOB_RECURSE GLAMORA_TEXT_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(GLAMORA_CODE_POT ${CMAKE_BINARY_DIR}/po/code.pot)
add_custom_command(OUTPUT ${GLAMORA_CODE_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
  COMMAND ${GLAMORA_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword --keyword=tr --keyword=trn:1,2
          --keyword=N_ --omit-header --sort-output --no-location -o ${GLAMORA_CODE_POT} ${GLAMORA_TEXT_SOURCES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${GLAMORA_TEXT_SOURCES} COMMENT "Extracting the code's texts" VERBATIM)

add_custom_target(glamora_messages ALL DEPENDS ${GLAMORA_CATALOGUES} ${GLAMORA_CODE_POT})
