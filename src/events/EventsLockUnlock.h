#pragma once
// The event board: twelve entries, each locked (padlock, gem button with the price) or unlocked (start button).
// Which events are unlocked lives in the preference store, one text flag per event ("TRUE" = unlocked, anything
// else locked); Party is unlocked every time the board starts. Paying an event's price in gems unlocks it for
// good; starting an unlocked event records its dress-up scene in GameConstants.SelectedEvents, loads its
// catalogue into MainScene.GameData and opens "SpaScene" in the background. The five events without content have
// no catalogue, so starting one stays on the board with the previous catalogue.
//
// The twelve unlock handlers (Buy_Event_<event>_ThroughGems) and twelve start handlers (StartGame_<event>_Event)
// are made from the event table (state/EventTable.h) as layout operations, and so are its twelve card fields.
//
// Each entry element has the children "lock", "StartGame", "Gems" and "Gems/Text". The layout gives every entry
// the locked look; the board changes only unlocked entries and the price labels of locked ones. The five events
// without content show neither price nor play button, only "Coming soon": buying one would buy nothing.
#include <array>
#include <cstddef>
#include <string>

#include "widgets/Toast.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/EventTable.h"

namespace glamora {
class Text;
}

class EventsLockUnlock : public glamora::Behaviour {
    GLAMORA_COMPONENT(EventsLockUnlock)
public:
    // The board's events, in board order: the event table.
    using EventInfo = EventFacts;
    static constexpr const auto& kEvents = kEventTable;
    static constexpr float kRefreshDelaySeconds = 1.0f;
    static constexpr const char* kSpaScene = "SpaScene";

    // ---- layout fields ----
    glamora::Text* txt_Gems = nullptr;  // the header's gem counter; its GemCounter shows the balance as it changes
    // Optional: the line that says how many gems a price lacks, and the prize wheel's button, which then pulses
    // to show where gems are won.
    Toast* toast = nullptr;
    glamora::Element* wheelButton = nullptr;
    // Optional: the hint that points a new player at Party, shown until her first match has been judged.
    glamora::Element* firstLaunchHint = nullptr;
    // The cards, one per event in board order; the layout names each by its entry field ("Event_Party").
    std::array<glamora::Element*, kEventTable.size()> entries{};

    // Refreshes all twelve entries from the stored flags, in board order.
    void UpdateEventLockUnlock();
    // What Buy_Event_<event>_ThroughGems and StartGame_<event>_Event do for kEvents[index].
    void BuyThroughGems(std::size_t index);
    void StartGame(std::size_t index);
    // "You need N more gems", with where to win them.
    static std::string MissingGems(std::int64_t missing);

    static bool isUnlocked(const EventInfo& event);
    // The five events without a dress-up screen show "Coming soon": no price to pay and nothing to play.
    static bool hasContent(const EventInfo& event);

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    glamora::Sequence LoadDataLockUnlock();
    // A price the balance cannot pay: the price shakes and the gem counter flashes.
    void showTooFewGems(std::size_t index);
    void celebrateUnlock(std::size_t index);
};
