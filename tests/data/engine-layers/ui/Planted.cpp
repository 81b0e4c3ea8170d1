// A component that includes lower layers (allowed) and the scene manager above it (refused).
#include "engine/core/Element.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
