#pragma once
// Pointer and keyboard input: the current selection, text focus, the back key, and the pointer hooks a behaviour
// implements to be pressed, clicked or dragged (PointerDownHandler ... EndDragHandler; the drag tools use these).
#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"
