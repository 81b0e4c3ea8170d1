# The boundary between the game and the engine: a source under a game folder includes only src/platform/ headers
# and the game's own folders, never the engine, a backend, the local services or SDL directly.
#
#     cmake -DROOT=<src folder> -DGAME_DIRS=state,widgets,... [-DSTAMP=<file>] -P CheckGameIncludes.cmake
#
# Fails with one "file:line: ..." line per offending include. The build runs it before compiling the game, and
# writes STAMP when it passes.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" GAME_DIRS "${GAME_DIRS}")
set(allowed platform ${GAME_DIRS})
set(offences "")
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE sources ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included ${CMAKE_MATCH_1})
        string(REGEX REPLACE "/.*" "" top ${included})
        if(NOT included MATCHES "/" OR NOT top IN_LIST allowed)
          string(APPEND offences "  ${source}:${number}: includes \"${included}\"; game code includes platform/ headers only\n")
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(SDL[^>]*)>")
        string(APPEND offences "  ${source}:${number}: includes <${CMAKE_MATCH_1}>; only the SDL backend includes SDL\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "Game code reaches past src/platform/:\n${offences}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
