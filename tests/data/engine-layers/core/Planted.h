#pragma once
// An engine header at the bottom that reaches up to a component and to the running engine: both refused.
#include "engine/core/Element.h"
#include "engine/ui/Image.h"
#include "engine/Engine.h"
