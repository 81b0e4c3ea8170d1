# Writes DIR/asset-files.txt for a phone package, whose assets are unpacked on the first start of each version
# (src/backend/sdl/AssetUnpack.h): the line "glamora VERSION", then for every file under DIR its SHA-1 and its
# relative path ("<sha1> <path>"), so a package whose files changed unpacks again even at the same version.
#   cmake -DDIR=build/android/share/glamora -DVERSION=0.1.0 -P cmake/WriteAssetList.cmake
if(NOT DIR OR NOT VERSION)
  message(FATAL_ERROR "WriteAssetList: give -DDIR=<share/glamora> and -DVERSION=<version>")
endif()
file(GLOB_RECURSE files RELATIVE "${DIR}" "${DIR}/*")
list(REMOVE_ITEM files asset-files.txt)
list(SORT files)
set(text "glamora ${VERSION}\n")
foreach(f ${files})
  file(SHA1 "${DIR}/${f}" sum)
  string(APPEND text "${sum} ${f}\n")
endforeach()
file(WRITE "${DIR}/asset-files.txt" "${text}")
list(LENGTH files n)
message(STATUS "WriteAssetList: ${n} files in ${DIR}/asset-files.txt")
