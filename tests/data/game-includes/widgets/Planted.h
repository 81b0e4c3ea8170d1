#pragma once
// A game header that reaches into a backend and SDL: the include check must refuse both.
#include <SDL.h>
#include "backend/sdl/SdlBackend.h"
