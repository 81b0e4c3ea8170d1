/*
 * Shows each event's card as locked, unlocked or coming soon from the flags in Prefs, and handles
 * the card's buy and play buttons. The layout reaches the handlers through operations that
 * describe registers from the event table, each bound to its row's index, and entries uses the
 * same index. A purchase changes the stored flag first, and UpdateEventLockUnlock then redraws the
 * cards from the flags, so the board keeps no unlock state of its own.
 */
#include "events/EventsLockUnlock.h"

#include <algorithm>

#include "events/ItemCatalogue.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/Effects.h"
#include "widgets/GemCounter.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"

using GC = GameConstants;
using E = EventsLockUnlock;

namespace {
// Written by start and by a purchase, and compared in isUnlocked. Changing it would make events
// already stored as bought read as locked.
constexpr const char* kUnlocked = "TRUE";
}

void EventsLockUnlock::describe(glamora::Reflection& r) {
    r.field("txt_Gems", &E::txt_Gems);
    r.optionalField("toast", &E::toast);
    r.optionalField("wheelButton", &E::wheelButton);
    r.optionalField("firstLaunchHint", &E::firstLaunchHint);
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        // The field and operation names come from the table and must match those the layout uses.
        // The lambdas below capture i by value because they run long after this loop has ended.
        r.field(std::string(kEvents[i].entryField), &E::entries, i);
        r.addOperation(
            {std::string(kEvents[i].unlockHandler), glamora::ArgKind::None,
             [i](glamora::Object& self, const glamora::OperationArg&) { static_cast<E&>(self).BuyThroughGems(i); }});
        r.addOperation(
            {std::string(kEvents[i].startHandler), glamora::ArgKind::None,
             [i](glamora::Object& self, const glamora::OperationArg&) { static_cast<E&>(self).StartGame(i); }});
    }
    r.operation("UpdateEventLockUnlock", &E::UpdateEventLockUnlock);
}

void EventsLockUnlock::start() {
    // Decided once per start of the board; a count that changes while the board is open does not
    // hide the hint.
    if (firstLaunchHint) firstLaunchHint->setActive(Prefs::getInt("Total_GAME", 0) == 0);
    // Stored before the sequence starts, so the delayed refresh already finds Party unlocked.
    Prefs::setString(GC::Event_PartyHasBuyed, kUnlocked);
    startSequence(LoadDataLockUnlock());
}

// Until the delay has passed the cards keep the look the layout gave them, bought events included.
glamora::Sequence EventsLockUnlock::LoadDataLockUnlock() {
    co_await glamora::seconds(kRefreshDelaySeconds);
    UpdateEventLockUnlock();
}

bool EventsLockUnlock::isUnlocked(const EventInfo& event) {
    return Prefs::getString(event.key) == kUnlocked;
}

// Works in one direction only: no branch turns a lock or price back on, so a flag cleared while
// the board is open would not make its card look locked again. It can be called repeatedly.
void EventsLockUnlock::UpdateEventLockUnlock() {
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        const EventInfo& event = kEvents[i];
        glamora::Element* entry = entries[i];
        glamora::Element* lock = entry->find("lock");
        glamora::Element* startGame = entry->find("StartGame");
        glamora::Element* gems = entry->find("Gems");
        if (!lock || !startGame || !gems) {
            glamora::Log::error("EventsLockUnlock: " + std::string(event.entryField) +
                                " lacks a \"lock\", \"StartGame\" or \"Gems\" child; left as it is");
            // One incomplete card is logged and skipped, so the rest of the board is still
            // refreshed.
            continue;
        }
        // Tested before the flag, so a stored unlock cannot bring up a play button for an event
        // with nothing to play. The lock child is not touched here.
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

// An index outside the table throws from at() before any gems are touched.
void EventsLockUnlock::BuyThroughGems(std::size_t index) {
    const EventInfo& event = kEvents.at(index);
    // The price and the unlock are saved together, and the balance and the lock are read inside that same save: a
    // purchase cut short keeps both gems and lock, and no other game on the folder can sell the event twice. One
    // that is not saved changes nothing on the board (the save notice says why).
    auto spent = GC::SpendGems(
        event.price, [&] { return isUnlocked(event); }, [&] { Prefs::setString(event.key, kUnlocked); });
    // Returns before the refresh and the celebration: the card stays locked and the player is told
    // how many gems are lacking.
    if (spent == GC::Spend::TooFewGems) {
        showTooFewGems(index);
        return;
    }
    UpdateEventLockUnlock();
    celebrateUnlock(index);
}

void EventsLockUnlock::celebrateUnlock(std::size_t index) {
    // The card celebrates (its lock, hidden by now, going), and the line says what the gems bought.
    glamora::Element& card = *entries.at(index);
    Effects::Celebrate(card, card.find("lock"));
    // The toast needs both a title to name and a toast element; without either, the card still
    // celebrates.
    if (glamora::Element* title = card.find("Title"); title && toast)
        toast->Show(glamora::format(glamora::tr("{event} unlocked! Tap Play to start"),
                                    {{"event", glamora::tr(title->getComponent<glamora::Text>()->text())}}));
}

void EventsLockUnlock::StartGame(std::size_t index) {
    const EventInfo& event = kEvents.at(index);
    SoundManager::playClick();
    GC::SelectedEvents = std::string(event.dressUpScene);
    // The scene opens only after the catalogue has loaded; when Load returns false, the board
    // simply stays open.
    if (!ItemCatalogue::Load(event.catalogue)) return;
    glamora::Engine::get().scenes().openInBackground(kSpaScene);
}

bool EventsLockUnlock::hasContent(const EventInfo& event) {
    return event.hasContent();
}

// Everything here is feedback, and no gems or flags change. The wheel button, the toast, the price
// element and the counter may each be absent without stopping the others.
void EventsLockUnlock::showTooFewGems(std::size_t index) {
    if (glamora::Element* price = entries.at(index)->find("Gems")) Effects::Shake(*price);
    if (auto* counter = txt_Gems->element().getComponent<GemCounter>()) counter->Flash();
    // Widened to 64 bits before subtracting. A price of 300 against a balance of 120 gives 180.
    const std::int64_t missing = std::int64_t{kEvents.at(index).price} - GC::GetTotalGems();
    if (toast) toast->Show(MissingGems(missing));
    if (wheelButton) Effects::Pulse(*wheelButton);
}

// The plural form is picked from an unsigned count, so a negative number is raised to 0 first;
// cast directly, it would wrap to a huge value. In English, 1 selects the first text and 2 the
// second.
std::string EventsLockUnlock::MissingGems(std::int64_t missing) {
    return glamora::format(glamora::trn("You need {n} more gem: spin the prize wheel to win some",
                                        "You need {n} more gems: spin the prize wheel to win some",
                                        static_cast<unsigned long>(std::max<std::int64_t>(0, missing))),
                           {{"n", glamora::messages::number(missing)}});
}
