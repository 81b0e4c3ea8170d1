#include "events/EventsLockUnlock.h"

#include "events/ItemCatalogue.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "shell/Effects.h"
#include "shell/GemCounter.h"
#include "shell/SoundManager.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"

using GC = GameConstants;
using E = EventsLockUnlock;

// The flag, the entry and the unlock handler say "Photoshoot"; the start handler, the scene and the catalogue
// say "PhotoShoot".
const std::array<E::EventInfo, 12> E::kEvents = {{
    {"Event_Party", &GC::Event_PartyHasBuyed, GC::Event_PartyRequiredGems, "Buy_Event_Party_ThroughGems",
     "StartGame_Party_Event", "MakeupScene_Party", "Party_Economy", &E::Event_Party},
    {"Event_Photoshoot", &GC::Event_PhotoshootHasBuyed, GC::Event_PhotoshootRequiredGems,
     "Buy_Event_Photoshoot_ThroughGems", "StartGame_PhotoShoot_Event", "MakeupScene_PhotoShoot", "PhotoShoot_Economy",
     &E::Event_Photoshoot},
    {"Event_Concert", &GC::Event_ConcertHasBuyed, GC::Event_ConcertRequiredGems, "Buy_Event_Concert_ThroughGems",
     "StartGame_Concert_Event", "MakeupScene_Concert", "Concert_Economy", &E::Event_Concert},
    {"Event_Indian", &GC::Event_IndianHasBuyed, GC::Event_IndianRequiredGems, "Buy_Event_Indian_ThroughGems",
     "StartGame_Indian_Event", "MakeupScene_Indian", "Indian_Economy", &E::Event_Indian},
    {"Event_Wedding", &GC::Event_WeddingHasBuyed, GC::Event_WeddingRequiredGems, "Buy_Event_Wedding_ThroughGems",
     "StartGame_Wedding_Event", "MakeupScene_Wedding", "Wedding_Economy", &E::Event_Wedding},
    {"Event_Halloween", &GC::Event_HalloweenHasBuyed, GC::Event_HalloweenRequiredGems,
     "Buy_Event_Halloween_ThroughGems", "StartGame_Halloween_Event", "MakeupScene_Halloween", "Halloween_Economy",
     &E::Event_Halloween},
    {"Event_Christmas", &GC::Event_ChristmasHasBuyed, GC::Event_ChristmasRequiredGems,
     "Buy_Event_Christmas_ThroughGems", "StartGame_Christmas_Event", "MakeupScene_Christmas", "Christmas_Economy",
     &E::Event_Christmas},
    {"Event_EgyptianQueen", &GC::Event_EgyptianQueenHasBuyed, GC::Event_EgyptianQueenRequiredGems,
     "Buy_Event_EgyptianQueen_ThroughGems", "StartGame_EgyptianQueen_Event", "", "", &E::Event_EgyptianQueen},
    {"Event_DreamJob", &GC::Event_DreamJobHasBuyed, GC::Event_DreamJobRequiredGems, "Buy_Event_DreamJob_ThroughGems",
     "StartGame_DreamJob_Event", "", "", &E::Event_DreamJob},
    {"Event_Jogging", &GC::Event_JoggingHasBuyed, GC::Event_JoggingRequiredGems, "Buy_Event_Jogging_ThroughGems",
     "StartGame_Jogging_Event", "", "", &E::Event_Jogging},
    {"Event_SchoolRisingStar", &GC::Event_SchoolRisingStarHasBuyed, GC::Event_SchoolRisingStarRequiredGems,
     "Buy_Event_SchoolRisingStar_ThroughGems", "StartGame_SchoolRisingStar_Event", "", "", &E::Event_SchoolRisingStar},
    {"Event_SummerBeachParty", &GC::Event_SummerBeachPartyHasBuyed, GC::Event_SummerBeachPartyRequiredGems,
     "Buy_Event_SummerBeachParty_ThroughGems", "StartGame_SummerBeachParty_Event", "", "", &E::Event_SummerBeachParty},
}};

namespace {
constexpr const char* kUnlocked = "TRUE";
}

void EventsLockUnlock::describe(glamora::Reflection& r) {
    r.field("txt_Gems", &E::txt_Gems);
    for (const auto& event : kEvents) r.field(event.entryField, event.entry);
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        r.addOperation(
            {kEvents[i].unlockHandler, glamora::ArgKind::None,
             [i](glamora::Object& self, const glamora::OperationArg&) { static_cast<E&>(self).BuyThroughGems(i); }});
        r.addOperation(
            {kEvents[i].startHandler, glamora::ArgKind::None,
             [i](glamora::Object& self, const glamora::OperationArg&) { static_cast<E&>(self).StartGame(i); }});
    }
    r.operation("UpdateEventLockUnlock", &E::UpdateEventLockUnlock);
}

void EventsLockUnlock::start() {
    Prefs::setString(GC::Event_PartyHasBuyed, kUnlocked);
    startSequence(LoadDataLockUnlock());
}

glamora::Sequence EventsLockUnlock::LoadDataLockUnlock() {
    co_await glamora::seconds(kRefreshDelaySeconds);
    UpdateEventLockUnlock();
}

bool EventsLockUnlock::isUnlocked(const EventInfo& event) {
    return Prefs::getString(*event.flagKey) == kUnlocked;
}

void EventsLockUnlock::UpdateEventLockUnlock() {
    for (const auto& event : kEvents) {
        glamora::Element* entry = this->*event.entry;
        glamora::Element* lock = entry->find("lock");
        glamora::Element* startGame = entry->find("StartGame");
        glamora::Element* gems = entry->find("Gems");
        if (!lock || !startGame || !gems) {
            glamora::Log::error(std::string("EventsLockUnlock: ") + event.entryField +
                                " lacks a \"lock\", \"StartGame\" or \"Gems\" child; left as it is");
            continue;
        }
        if (!hasContent(event)) {
            // Nothing to buy or play yet: the card says it is coming soon, whatever its flag holds.
            gems->setActive(false);
            startGame->setActive(false);
        } else if (isUnlocked(event)) {
            gems->setActive(false);
            lock->setActive(false);
            startGame->setActive(true);
        } else if (glamora::Element* price = gems->find("Text")) {
            if (auto* label = price->getComponent<glamora::Text>()) label->setText(std::to_string(event.price));
        }
    }
}

void EventsLockUnlock::BuyThroughGems(std::size_t index) {
    const EventInfo& event = kEvents.at(index);
    // The price and the unlock are saved together, and the balance and the lock are read inside that same save: a
    // purchase cut short keeps both gems and lock, and no other game on the folder can sell the event twice. One
    // that is not saved changes nothing on the board (the save notice says why).
    auto spent = GC::SpendGems(
        event.price, [&] { return isUnlocked(event); }, [&] { Prefs::setString(*event.flagKey, kUnlocked); });
    if (spent == GC::Spend::TooFewGems) {
        showTooFewGems(event);
        return;
    }
    UpdateEventLockUnlock();
}

void EventsLockUnlock::StartGame(std::size_t index) {
    const EventInfo& event = kEvents.at(index);
    SoundManager::playClick();
    GC::SelectedEvents = event.selectedEvent;
    if (!ItemCatalogue::Load(event.catalogue)) return;
    glamora::Engine::get().scenes().openInBackground(kSpaScene);
}

bool EventsLockUnlock::hasContent(const EventInfo& event) {
    return *event.selectedEvent != '\0';
}

void EventsLockUnlock::showTooFewGems(const EventInfo& event) {
    if (glamora::Element* price = (this->*event.entry)->find("Gems")) Effects::Shake(*price);
    if (auto* counter = txt_Gems->element().getComponent<GemCounter>()) counter->Flash();
}
