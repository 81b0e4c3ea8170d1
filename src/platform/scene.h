#pragma once
// The scene tree as game code sees it: elements and their components, behaviours with their lifecycle and
// reflection table (describe()), timed sequences (seconds, nextFrame, until, awaiting tweens and other sequences),
// events, trigger contacts, the main-thread queue and the engine that runs a frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Collider.h"
