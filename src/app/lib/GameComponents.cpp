#include "app/lib/GameComponents.h"

#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "engine/core/Component.h"
#include "menu/Pin.h"
#include "menu/Wheel.h"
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
    // ---- ads ----
    ComponentRegistry::add<AdsManager>();
    ComponentRegistry::add<AdOverlay>();
    // ---- prize wheel ----
    ComponentRegistry::add<Wheel>();
    ComponentRegistry::add<Pin>();
}
