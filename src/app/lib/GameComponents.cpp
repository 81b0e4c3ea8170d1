#include "app/lib/GameComponents.h"

#include "engine/core/Component.h"
#include "shell/AutoScrollEffect.h"
#include "shell/ColliderDetect.h"
#include "shell/Effects.h"
#include "shell/OpponentPlayer.h"
#include "shell/SoundCheck.h"
#include "shell/SoundManager.h"

void GameComponents::registerAll() {
    using glamora::ComponentRegistry;
    // ---- app shell ----
    ComponentRegistry::add<SoundManager>();
    ComponentRegistry::add<AutoScrollEffect>();
    ComponentRegistry::add<Effects>();
    ComponentRegistry::add<ColliderDetect>();
    ComponentRegistry::add<OpponentPlayer>();
    ComponentRegistry::add<SoundCheck>();
}
