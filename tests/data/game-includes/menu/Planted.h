#pragma once
// A game header that reaches into the engine: the include check must refuse it.
#include "platform/scene.h"
#include "engine/core/Element.h"
#include "widgets/GemCounter.h"
