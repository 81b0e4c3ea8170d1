#pragma once
// The event unlock keys and gem prices, the event being played, and the four small operations on the gem balance
// and the player's name. The unlock keys are texts equal to their field names; they are the preference keys that
// hold "TRUE" once an event is bought. Every operation goes straight to the preference store.
#include <optional>
#include <string>

#include "platform/scene.h"

class GameConstants {
public:
    // ---- event unlock keys (preference keys; "TRUE" means unlocked) ----
    static inline const std::string Event_PartyHasBuyed = "Event_PartyHasBuyed";
    static inline const std::string Event_PhotoshootHasBuyed = "Event_PhotoshootHasBuyed";
    static inline const std::string Event_ConcertHasBuyed = "Event_ConcertHasBuyed";
    static inline const std::string Event_IndianHasBuyed = "Event_IndianHasBuyed";
    static inline const std::string Event_WeddingHasBuyed = "Event_WeddingHasBuyed";
    static inline const std::string Event_HalloweenHasBuyed = "Event_HalloweenHasBuyed";
    static inline const std::string Event_ChristmasHasBuyed = "Event_ChristmasHasBuyed";
    static inline const std::string Event_EgyptianQueenHasBuyed = "Event_EgyptianQueenHasBuyed";
    static inline const std::string Event_DreamJobHasBuyed = "Event_DreamJobHasBuyed";
    static inline const std::string Event_JoggingHasBuyed = "Event_JoggingHasBuyed";
    static inline const std::string Event_SchoolRisingStarHasBuyed = "Event_SchoolRisingStarHasBuyed";
    static inline const std::string Event_SummerBeachPartyHasBuyed = "Event_SummerBeachPartyHasBuyed";

    // ---- event prices in gems, in the same order ----
    static constexpr int Event_PartyRequiredGems = 1400;
    static constexpr int Event_PhotoshootRequiredGems = 1450;
    static constexpr int Event_ConcertRequiredGems = 1750;
    static constexpr int Event_IndianRequiredGems = 3350;
    static constexpr int Event_WeddingRequiredGems = 3500;
    static constexpr int Event_HalloweenRequiredGems = 2250;
    static constexpr int Event_ChristmasRequiredGems = 5000;
    static constexpr int Event_EgyptianQueenRequiredGems = 1850;
    static constexpr int Event_DreamJobRequiredGems = 1900;
    static constexpr int Event_JoggingRequiredGems = 1950;
    static constexpr int Event_SchoolRisingStarRequiredGems = 2100;
    static constexpr int Event_SummerBeachPartyRequiredGems = 2300;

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
    // Adds a signed amount to the stored balance (negative spends). No clamp at zero and no check: callers that
    // spend compare the balance with the price first. Only a sum beyond the stored integer's range stops at its end.
    static void UpdateGems(int gems);
    // "PLAYER_NAME", "Lilly" only when the key is absent (an empty name stays empty).
    static std::string GetPlayerName();
    static void SetPlayerName(const std::string& name);
};
