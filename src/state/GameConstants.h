#pragma once
// The event unlock keys and gem prices (one table), the event being played, and the four small operations on the
// gem balance and the player's name. The unlock keys are texts equal to their field names; they are the preference
// keys that hold "TRUE" once an event is bought. Every operation goes straight to the preference store.
#include <functional>
#include <optional>
#include <string>

#include "platform/scene.h"

class GameConstants {
public:
    // ---- the events' unlock keys and prices: one row per event, in board order ----
    // Each row (Name, gems) makes two constants: Event_<Name>HasBuyed, the unlock key, a preference key whose text
    // is its own name ("Event_PartyHasBuyed") and which holds "TRUE" once the event is bought; and
    // Event_<Name>RequiredGems, the event's price in gems.
#define GLAMORA_EVENT_PRICES(row) \
    row(Party, 1400)              \
    row(Photoshoot, 1450)         \
    row(Concert, 1750)            \
    row(Indian, 3350)             \
    row(Wedding, 3500)            \
    row(Halloween, 2250)          \
    row(Christmas, 5000)          \
    row(EgyptianQueen, 1850)      \
    row(DreamJob, 1900)           \
    row(Jogging, 1950)            \
    row(SchoolRisingStar, 2100)   \
    row(SummerBeachParty, 2300)
#define GLAMORA_EVENT_CONSTANTS(Name, gems)                                                  \
    static inline const std::string Event_##Name##HasBuyed = "Event_" #Name "HasBuyed"; \
    static constexpr int Event_##Name##RequiredGems = gems;
    GLAMORA_EVENT_PRICES(GLAMORA_EVENT_CONSTANTS)
#undef GLAMORA_EVENT_CONSTANTS
#undef GLAMORA_EVENT_PRICES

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
