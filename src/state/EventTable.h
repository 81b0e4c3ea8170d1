#pragma once
// Everything the game knows about each event, one row per event in the board's order. The board, the versus
// screen, the opponent's figure, GameConstants' unlock keys and prices, and the autoplay all read this table;
// adding an event is adding its row here and its card to the board's layout.
//
// Two spellings meet in a row: the card, the unlock key and the unlock handler say "Photoshoot"; the name, the
// start handler, the dress-up scene and the catalogue say "PhotoShoot". The five events without content have no
// dress-up scene, no catalogue and no opponent outfit: the board shows them as "Coming soon".
#include <array>
#include <string_view>

// Which outfit an event's opponent wears.
enum class OpponentOutfit { None, Western, Indian, Wedding };

struct EventFacts {
    // A bundle slot for an event whose dress-up scene comes with the game.
    static constexpr int kBuiltIn = -1;

    std::string_view name;           // "PhotoShoot", as the start handler spells it
    std::string_view entryField;     // the board's field for its card: "Event_Photoshoot"
    std::string_view key;            // the unlock key, holding "TRUE" once bought: "Event_PhotoshootHasBuyed"
    int price;                       // in gems
    std::string_view unlockHandler;  // the board's operation that buys it: "Buy_Event_Photoshoot_ThroughGems"
    std::string_view startHandler;   // the board's operation that plays it: "StartGame_PhotoShoot_Event"
    std::string_view dressUpScene;   // "MakeupScene_PhotoShoot"; empty without content
    std::string_view catalogue;      // its item catalogue, "PhotoShoot_Economy"; empty without content
    int bundleSlot;                  // its slot in the table-bundle loader (AssetsLoadingScript), or kBuiltIn
    OpponentOutfit opponentOutfit;   // None without content

    constexpr bool hasContent() const { return !dressUpScene.empty(); }
    constexpr bool comesInBundle() const { return bundleSlot != kBuiltIn; }
};

// clang-format off
inline constexpr std::array<EventFacts, 12> kEventTable = {{
    {"Party", "Event_Party", "Event_PartyHasBuyed", 1400,
     "Buy_Event_Party_ThroughGems", "StartGame_Party_Event",
     "MakeupScene_Party", "Party_Economy", EventFacts::kBuiltIn, OpponentOutfit::Western},
    {"PhotoShoot", "Event_Photoshoot", "Event_PhotoshootHasBuyed", 1450,
     "Buy_Event_Photoshoot_ThroughGems", "StartGame_PhotoShoot_Event",
     "MakeupScene_PhotoShoot", "PhotoShoot_Economy", 0, OpponentOutfit::Western},
    {"Concert", "Event_Concert", "Event_ConcertHasBuyed", 1750,
     "Buy_Event_Concert_ThroughGems", "StartGame_Concert_Event",
     "MakeupScene_Concert", "Concert_Economy", EventFacts::kBuiltIn, OpponentOutfit::Western},
    {"Indian", "Event_Indian", "Event_IndianHasBuyed", 3350,
     "Buy_Event_Indian_ThroughGems", "StartGame_Indian_Event",
     "MakeupScene_Indian", "Indian_Economy", 1, OpponentOutfit::Indian},
    {"Wedding", "Event_Wedding", "Event_WeddingHasBuyed", 3500,
     "Buy_Event_Wedding_ThroughGems", "StartGame_Wedding_Event",
     "MakeupScene_Wedding", "Wedding_Economy", 2, OpponentOutfit::Wedding},
    {"Halloween", "Event_Halloween", "Event_HalloweenHasBuyed", 2250,
     "Buy_Event_Halloween_ThroughGems", "StartGame_Halloween_Event",
     "MakeupScene_Halloween", "Halloween_Economy", 3, OpponentOutfit::Western},
    {"Christmas", "Event_Christmas", "Event_ChristmasHasBuyed", 5000,
     "Buy_Event_Christmas_ThroughGems", "StartGame_Christmas_Event",
     "MakeupScene_Christmas", "Christmas_Economy", 4, OpponentOutfit::Western},
    {"EgyptianQueen", "Event_EgyptianQueen", "Event_EgyptianQueenHasBuyed", 1850,
     "Buy_Event_EgyptianQueen_ThroughGems", "StartGame_EgyptianQueen_Event",
     "", "", EventFacts::kBuiltIn, OpponentOutfit::None},
    {"DreamJob", "Event_DreamJob", "Event_DreamJobHasBuyed", 1900,
     "Buy_Event_DreamJob_ThroughGems", "StartGame_DreamJob_Event",
     "", "", EventFacts::kBuiltIn, OpponentOutfit::None},
    {"Jogging", "Event_Jogging", "Event_JoggingHasBuyed", 1950,
     "Buy_Event_Jogging_ThroughGems", "StartGame_Jogging_Event",
     "", "", EventFacts::kBuiltIn, OpponentOutfit::None},
    {"SchoolRisingStar", "Event_SchoolRisingStar", "Event_SchoolRisingStarHasBuyed", 2100,
     "Buy_Event_SchoolRisingStar_ThroughGems", "StartGame_SchoolRisingStar_Event",
     "", "", EventFacts::kBuiltIn, OpponentOutfit::None},
    {"SummerBeachParty", "Event_SummerBeachParty", "Event_SummerBeachPartyHasBuyed", 2300,
     "Buy_Event_SummerBeachParty_ThroughGems", "StartGame_SummerBeachParty_Event",
     "", "", EventFacts::kBuiltIn, OpponentOutfit::None},
}};
// clang-format on

// The row whose dress-up scene is scene ("MakeupScene_Indian"); none for an empty or unknown name.
constexpr const EventFacts* eventOfScene(std::string_view scene) {
    if (scene.empty()) return nullptr;
    for (const EventFacts& event : kEventTable)
        if (event.dressUpScene == scene) return &event;
    return nullptr;
}

// The row of the card entryField ("Event_Photoshoot"); none for an unknown name.
constexpr const EventFacts* eventOfEntry(std::string_view entryField) {
    for (const EventFacts& event : kEventTable)
        if (event.entryField == entryField) return &event;
    return nullptr;
}
