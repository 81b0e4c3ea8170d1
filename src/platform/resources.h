#pragma once
// What the game loads: scenes (open at once or in the background, persistent objects), sprites and audio clips by
// name, the built-in text resources and asset bundles (LoadedBundle: load one into the game, unload it again).
#include "engine/layout/LayoutNames.h"
#include "engine/resources/AssetBundle.h"
#include "engine/resources/AudioClipRef.h"
#include "engine/resources/SpriteRef.h"
#include "engine/resources/Sprites.h"
#include "engine/resources/TextResources.h"
#include "engine/resources/Thumbnail.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/scene/SceneManager.h"
