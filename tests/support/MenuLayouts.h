#pragma once
// The smallest layouts that give the main menu's controllers every binding they require, for tests that exercise
// one part of them (the real screen is assets/layouts/MainScene.json).
#include <string>

#include "events/EventsLockUnlock.h"

namespace glamora::test {

// A root "Board" with the event board: a gem counter at Board/Gems and an empty card per event at Board/<entry>.
inline std::string eventBoardLayout() {
    std::string fields, cards;
    for (const auto& event : EventsLockUnlock::kEvents) {
        const std::string entry(event.entryField);
        fields += R"(, ")" + entry + R"(": ")" + entry + R"(")";
        cards += R"(, { "name": ")" + entry + R"(" })";
    }
    return R"({ "format": 1, "elements": [ { "name": "Board",
        "components": [ { "type": "EventsLockUnlock", "txt_Gems": "Gems")" +
           fields + R"( } ],
        "children": [ { "name": "Gems", "components": [ { "type": "Text" } ] })" +
           cards + R"( ] } ] })";
}

// A root "Canvas" carrying MainScene with the given extra fields (JSON members, each with a leading comma) and a
// stand-in element for every binding, and whatever further roots follow (each with a leading comma).
inline std::string mainSceneLayout(const std::string& fields, const std::string& roots = "") {
    return R"({ "format": 1, "elements": [ { "name": "Canvas", "components": [ { "type": "MainScene",
        "AllAvatarSprite": [null], "txt_playerName": "Name", "Player_InputField": "Field", "txt_totalGame": "Played",
        "txt_totalWon": "Won", "txt_highScore": "Best", "ProfileDone": "Done", "AvatarWindow": "Avatars",
        "PlayerAvatarHeader": "Avatar", "PlayerAvatarWindow": "Avatar", "AllAvatarScroll": "Scroll",
        "Sound": "Sound", "Music": "Music", "Motion": "Motion")" +
           fields + R"( } ],
      "children": [
        { "name": "Name", "components": [ { "type": "Text" } ] },
        { "name": "Field", "components": [ { "type": "InputField", "textComponent": "../Name" } ] },
        { "name": "Played", "components": [ { "type": "Text" } ] },
        { "name": "Won", "components": [ { "type": "Text" } ] },
        { "name": "Best", "components": [ { "type": "Text" } ] },
        { "name": "Done", "components": [ { "type": "Button" } ] },
        { "name": "Avatars", "active": false },
        { "name": "Avatar", "components": [ { "type": "Image" } ] },
        { "name": "Scroll", "components": [ { "type": "ScrollView", "content": "Content" } ],
          "children": [ { "name": "Content" } ] },
        { "name": "Sound", "components": [ { "type": "Button" } ] },
        { "name": "Music", "components": [ { "type": "Button" } ] },
        { "name": "Motion", "components": [ { "type": "Button" } ] } ] })" +
           roots + R"( ] })";
}

}  // namespace glamora::test
