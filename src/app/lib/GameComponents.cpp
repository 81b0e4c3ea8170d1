/*
 * Fills the engine's ComponentRegistry with the game's component types, one add call per type, so
 * that layouts can refer to them. GameApp::run calls it after resetting the run state and before
 * it creates the window or the headless game, which puts the whole table in place before the first
 * scene opens. The headers of all the screens meet here because each type has to be declared
 * before it can be a template argument.
 */
#include "app/lib/GameComponents.h"

#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "engine/core/Component.h"
#include "events/EventsLockUnlock.h"
#include "menu/MainScene.h"
#include "menu/Pin.h"
#include "menu/Wheel.h"
#include "reminders/NotificationsHandler.h"
#include "widgets/AutoScrollEffect.h"
#include "markers/ColliderDetect.h"
#include "widgets/Effects.h"
#include "widgets/GemCounter.h"
#include "loading/LoadingScene.h"
#include "widgets/SaveNotice.h"
#include "widgets/LeaveMatch.h"
#include "widgets/Toast.h"
#include "markers/OpponentPlayer.h"
#include "widgets/SceneButton.h"
#include "sound/SoundCheck.h"
#include "sound/SoundManager.h"
#include "widgets/SwitchLook.h"

// spa
#include "spa/DragHint.h"
#include "spa/Dragable.h"
#include "spa/MaskShowerTool.h"
#include "spa/MaskTool.h"
#include "spa/PimpRemoverTool.h"
#include "spa/PluckerTool.h"
#include "spa/ShowerTool.h"
#include "spa/SkinShinerTool.h"
#include "spa/SoapTool.h"
#include "spa/SpaScene.h"
#include "spa/SteamTool.h"

// dress-up
#include "dressup/HoldControl.h"
#include "dressup/ItemInfo.h"
#include "dressup/MakeupScene.h"
#include "dressup/TabLook.h"
#include "dressup/UIManager_Makeup.h"
#include "dressup/WardrobeTools.h"

// competition
#include "competition/Competition.h"
#include "dressup/Opponent_Character.h"
#include "competition/NewMatch.h"

// downloadable content
#include "downloads/AssetsLoadingScript.h"
#include "downloads/DLC.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCCatalog.h"

// support panel, star effects, gallery
#include "contact/ContactUs.h"
#include "effects/BackgroundEffects.h"
#include "effects/Showcase.h"
#include "effects/StarSpawner.h"
#include "gallery/MyLooks.h"

// Each call passes only a type, with no object and no result to check, and the groups merely
// follow the parts of the game. A new component needs its header above and a line here; without
// the line the code still compiles, but the type is not added to the table.
void GameComponents::registerAll() {
    using glamora::ComponentRegistry;
    // ---- app shell ----
    ComponentRegistry::add<SoundManager>();
    ComponentRegistry::add<AutoScrollEffect>();
    ComponentRegistry::add<Effects>();
    ComponentRegistry::add<GemCounter>();
    ComponentRegistry::add<ColliderDetect>();
    // A separate type from Opponent_Character, which is registered with the competition below; the
    // two names are easy to mix up when editing a layout.
    ComponentRegistry::add<OpponentPlayer>();
    ComponentRegistry::add<SoundCheck>();
    ComponentRegistry::add<SceneButton>();
    ComponentRegistry::add<LoadingScene>();
    ComponentRegistry::add<SaveNotice>();
    ComponentRegistry::add<LeaveMatch>();
    ComponentRegistry::add<Toast>();
    ComponentRegistry::add<SwitchLook>();
    // ---- main menu and event board ----
    ComponentRegistry::add<MainScene>();
    ComponentRegistry::add<EventsLockUnlock>();
    // ---- reminders ----
    ComponentRegistry::add<NotificationsHandler>();
    // ---- ads ----
    ComponentRegistry::add<AdsManager>();
    // GameApp::run builds the ad networks only after this function has returned, so registering
    // the ad components must not depend on them.
    ComponentRegistry::add<AdOverlay>();
    // ---- prize wheel ----
    ComponentRegistry::add<Wheel>();
    ComponentRegistry::add<Pin>();
    // ---- spa ----
    ComponentRegistry::add<SpaScene>();
    ComponentRegistry::add<SoapTool>();
    ComponentRegistry::add<ShowerTool>();
    ComponentRegistry::add<PluckerTool>();
    ComponentRegistry::add<PimpRemoverTool>();
    ComponentRegistry::add<Dragable>();
    ComponentRegistry::add<DragHint>();
    ComponentRegistry::add<MaskTool>();
    ComponentRegistry::add<MaskShowerTool>();
    ComponentRegistry::add<SteamTool>();
    ComponentRegistry::add<SkinShinerTool>();

    // ---- dress-up ----
    ComponentRegistry::add<MakeupScene>();
    ComponentRegistry::add<WardrobeTools>();
    ComponentRegistry::add<ItemInfo>();
    ComponentRegistry::add<HoldControl>();
    ComponentRegistry::add<TabLook>();
    ComponentRegistry::add<UIManager_Makeup>();

    // ---- competition ----
    ComponentRegistry::add<Opponent_Character>();
    // Opponent_Character, registered just above, has its header in the dressup folder, while this
    // type and Competition come from the competition folder.
    ComponentRegistry::add<NewMatch>();
    ComponentRegistry::add<Competition>();

    // ---- downloadable content ----
    ComponentRegistry::add<AssetsLoadingScript>();
    ComponentRegistry::add<DLCCatalog>();
    // DLC, DLCCatalog and DLCButton are three types of their own, so registering one does not
    // cover the others.
    ComponentRegistry::add<DLC>();
    ComponentRegistry::add<DLCButton>();

    // ---- support panel, star effects, gallery ----
    ComponentRegistry::add<StarSpawner>();
    ComponentRegistry::add<BackgroundEffects>();
    ComponentRegistry::add<Showcase>();
    ComponentRegistry::add<ContactUs>();
    ComponentRegistry::add<MyLooks>();
}
