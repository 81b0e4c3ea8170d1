#pragma once
// The process around the game: the log, the seeded random source, the app's folders and its version.
#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
