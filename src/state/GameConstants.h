#pragma once
// The event unlock keys and gem prices by name, the event being played, and the four small operations on the
// gem balance and the player's name. The unlock keys are texts equal to their field names; they are the preference
// keys that hold "TRUE" once an event is bought. Every operation goes straight to the preference store.
#include <functional>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "state/EventTable.h"

class GameConstants {
public:
    // ---- the events' unlock keys and prices, by name, from the event table (state/EventTable.h) ----
    // Event_<Name>HasBuyed, the unlock key, a preference key whose text is its own name ("Event_PartyHasBuyed")
    // and which holds "TRUE" once the event is bought; Event_<Name>RequiredGems, the event's price in gems.
#define GLAMORA_EVENT_CONSTANTS(Name)                                                                       \
    static inline const std::string Event_##Name##HasBuyed{eventOfEntry("Event_" #Name)->key};            \
    static constexpr int Event_##Name##RequiredGems = eventOfEntry("Event_" #Name)->price;
    GLAMORA_EVENT_CONSTANTS(Party)
    GLAMORA_EVENT_CONSTANTS(Photoshoot)
    GLAMORA_EVENT_CONSTANTS(Concert)
    GLAMORA_EVENT_CONSTANTS(Indian)
    GLAMORA_EVENT_CONSTANTS(Wedding)
    GLAMORA_EVENT_CONSTANTS(Halloween)
    GLAMORA_EVENT_CONSTANTS(Christmas)
    GLAMORA_EVENT_CONSTANTS(EgyptianQueen)
    GLAMORA_EVENT_CONSTANTS(DreamJob)
    GLAMORA_EVENT_CONSTANTS(Jogging)
    GLAMORA_EVENT_CONSTANTS(SchoolRisingStar)
    GLAMORA_EVENT_CONSTANTS(SummerBeachParty)
#undef GLAMORA_EVENT_CONSTANTS

    // The event being played: its dress-up scene name ("MakeupScene_Party", ...), the empty text for an event
    // without content, no value before the first event starts. Reset with MatchState::reset().
    static inline std::optional<std::string> SelectedEvents;

    // The preference key holding the version text of the build that ran last.
    static inline const std::string oldAppVersion = "OldVersionOfApp";

    // ---- gems and name, straight to the store ----
    // "TOTAL_GEMS", 0 when absent.
    static int GetTotalGems();
    // Raised after every change of the balance by UpdateGems: what every gem counter on screen follows.
    static inline glamora::Event OnGemsChanged;
    // Adds a signed amount to the stored balance (negative spends), read and written in one transaction (joining
    // one that is open). No clamp at zero and no check: spends go through SpendGems. Only a sum beyond the stored
    // integer's range stops at its end. False when it was not saved.
    static bool UpdateGems(int gems);

    // How a spend ended: paid and saved; not enough gems; already owned (nothing taken); or not saved (nothing
    // taken, nothing bought: the store says why).
    enum class Spend { Done, TooFewGems, Owned, NotSaved };
    // Takes price gems for what buy writes, all in one immediate transaction that first reads the balance and
    // owned(): no other game on the store can come between the check and the writes, so nothing is sold twice
    // and no gem is spent that is not there.
    static Spend SpendGems(int price, const std::function<bool()>& owned, const std::function<void()>& buy);
    // Adds a reward together with what alsoWrite writes (the match's statistics), in one transaction; false when
    // it was not saved (nothing of it was).
    static bool GrantGems(int gems, const std::function<void()>& alsoWrite = {});
    // "PLAYER_NAME", "Lilly" only when the key is absent (an empty name stays empty).
    static std::string GetPlayerName();
    static void SetPlayerName(const std::string& name);
};
