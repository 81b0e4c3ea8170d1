#pragma once
// The event board: twelve entries, each locked (padlock, gem button with the price) or unlocked (start button).
// Which events are unlocked lives in the preference store, one text flag per event ("TRUE" = unlocked, anything
// else locked); Party is unlocked every time the board starts. Paying an event's price in gems unlocks it for
// good; starting an unlocked event records its dress-up scene in GameConstants.SelectedEvents, loads its
// catalogue into MainScene.GameData and opens "SpaScene" in the background. The five events without content have
// no catalogue, so starting one stays on the board with the previous catalogue.
//
// The twelve unlock handlers (Buy_Event_<event>_ThroughGems) and twelve start handlers (StartGame_<event>_Event)
// are made from one table, kEvents, as layout operations.
//
// Each entry element has the children "lock", "StartGame", "Gems" and "Gems/Text". The layout gives every entry
// the locked look; the board changes only unlocked entries and the price labels of locked ones. The five events
// without content show neither price nor play button, only "Coming soon": buying one would buy nothing.
#include <array>
#include <cstddef>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace glamora {
class Text;
}

class EventsLockUnlock : public glamora::Behaviour {
    GLAMORA_COMPONENT(EventsLockUnlock)
public:
    // One event of the board, in board order.
    struct EventInfo {
        const char* entryField;      // "Event_Photoshoot"
        const std::string* flagKey;  // GameConstants' unlock key
        int price;                   // GameConstants' price in gems
        const char* unlockHandler;   // "Buy_Event_Photoshoot_ThroughGems"
        const char* startHandler;    // "StartGame_PhotoShoot_Event"
        const char* selectedEvent;   // "MakeupScene_PhotoShoot"; empty for the events without content
        const char* catalogue;       // "PhotoShoot_Economy"; empty for the events without content
        glamora::Element* EventsLockUnlock::*entry;
    };
    static const std::array<EventInfo, 12> kEvents;
    static constexpr float kRefreshDelaySeconds = 1.0f;
    static constexpr const char* kSpaScene = "SpaScene";

    // ---- layout fields ----
    glamora::Text* txt_Gems = nullptr;  // the header's gem counter; its GemCounter shows the balance as it changes
    glamora::Element* Event_Party = nullptr;
    glamora::Element* Event_Photoshoot = nullptr;
    glamora::Element* Event_Concert = nullptr;
    glamora::Element* Event_Indian = nullptr;
    glamora::Element* Event_Wedding = nullptr;
    glamora::Element* Event_Halloween = nullptr;
    glamora::Element* Event_Christmas = nullptr;
    glamora::Element* Event_EgyptianQueen = nullptr;
    glamora::Element* Event_DreamJob = nullptr;
    glamora::Element* Event_Jogging = nullptr;
    glamora::Element* Event_SchoolRisingStar = nullptr;
    glamora::Element* Event_SummerBeachParty = nullptr;

    // Refreshes all twelve entries from the stored flags, in board order.
    void UpdateEventLockUnlock();
    // What Buy_Event_<event>_ThroughGems and StartGame_<event>_Event do for kEvents[index].
    void BuyThroughGems(std::size_t index);
    void StartGame(std::size_t index);

    static bool isUnlocked(const EventInfo& event);
    // The five events without a dress-up screen show "Coming soon": no price to pay and nothing to play.
    static bool hasContent(const EventInfo& event);

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    glamora::Sequence LoadDataLockUnlock();
    // A price the balance cannot pay: the price shakes and the gem counter flashes.
    void showTooFewGems(const EventInfo& event);
};
