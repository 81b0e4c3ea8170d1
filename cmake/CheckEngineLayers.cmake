# The engine's layers, lowest first: a source under a layer's folder includes engine headers of its own layer and
# the layers below it, never one above. The engine's own top (src/engine/*.h: the running Engine) may include all.
#
#   core       the element tree and its scenes, components, reflection, events, time, timed sequences, files, log
#   device     what the engine asks of a platform backend (Backend.h) and the draw list it hands it each frame
#   storage    the preference store
#   net        downloads and reachability
#   physics    colliders and overlaps
#   resources  sprites, atlas pages, audio clips, text resources
#   ui         the engine's components (Image, Text, Button, ...) and the pointer handlers they implement
#   render     the walk of the tree into the draw list, and the draw order
#   input      pointer and key events dispatched to the components, in draw order
#   tween      tweens of elements and components
#   layout     layouts and prefabs read into elements and components
#   scene      the scene manager (opening scenes by name, in the background) and content bundles
#
#     cmake -DROOT=<src/engine folder> [-DLAYERS=core,device,...] [-DSTAMP=<file>] -P CheckEngineLayers.cmake
#
# Fails with one "file:line: ..." line per include that runs up. The build runs it before compiling the engine and
# writes STAMP when it passes.
cmake_minimum_required(VERSION 3.25)

if(NOT LAYERS)
  set(LAYERS core,device,storage,net,physics,resources,ui,render,input,tween,layout,scene)
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")

# The includes that still run up, each a file and the header it reaches. They are the engine's remaining service
# lookups: code below the top asks the running Engine for its scheduler, its tweens, its deferred destroys or its
# backend, and two components ask the input for the current selection and focus. A new one fails the check; one
# that goes away should leave this list.
set(KNOWN_UPWARD
  "core/Behaviour.cpp>Engine.h"
  "core/Element.cpp>Engine.h"
  "core/Sequence.cpp>Engine.h"
  "core/Sequence.cpp>tween/Tweens.h"
  "ui/AudioSource.cpp>Engine.h"
  "ui/Button.cpp>input/Input.h"
  "ui/InputField.cpp>Engine.h"
  "ui/InputField.cpp>input/Input.h"
  "scene/LoadedBundle.cpp>Engine.h")
if(NO_KNOWN_UPWARD)  # the planted-include test's folder has none of them
  set(KNOWN_UPWARD "")
endif()

list(LENGTH LAYERS top)
set(offences "")
set(known_seen "")
file(GLOB_RECURSE sources ${ROOT}/*.h ${ROOT}/*.cpp)
foreach(source ${sources})
  file(RELATIVE_PATH relative ${ROOT} ${source})
  string(REGEX REPLACE "/.*" "" folder ${relative})
  if(folder STREQUAL relative)
    continue()  # the top: the running engine
  endif()
  list(FIND LAYERS ${folder} level)
  if(level EQUAL -1)
    string(APPEND offences "  ${source}: ${folder}/ is in no layer; add it to the layers of cmake/CheckEngineLayers.cmake\n")
    continue()
  endif()
  file(STRINGS ${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"engine/([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    string(REGEX REPLACE "/.*" "" target ${included})
    if(target STREQUAL included)
      set(target_level ${top})
    else()
      list(FIND LAYERS ${target} target_level)
    endif()
    if(NOT target_level GREATER level)
      continue()
    endif()
    if("${relative}>${included}" IN_LIST KNOWN_UPWARD)
      list(APPEND known_seen "${relative}>${included}")
    else()
      string(APPEND offences "  ${source}:${number}: includes \"engine/${included}\", above ${folder}/ in the engine's layers\n")
    endif()
  endforeach()
endforeach()

if(NOT NO_KNOWN_UPWARD)
  foreach(known ${KNOWN_UPWARD})
    if(NOT known IN_LIST known_seen)
      string(APPEND offences "  ${known}: no longer runs up; take it off KNOWN_UPWARD in cmake/CheckEngineLayers.cmake\n")
    endif()
  endforeach()
endif()

if(offences)
  message(FATAL_ERROR "Engine code reaches up its layers:\n${offences}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
