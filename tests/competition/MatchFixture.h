#pragma once
// The game fixture for the competition screens: a sound manager whose effects are counted by clip, a small atlas
// of avatar pictures "a/0" ... "a/31", and a scene registry that tests fill with stand-ins for the screens a match
// goes on to.
#include <string>

#include "engine/scene/SceneManager.h"
#include "support/GameFixture.h"

namespace glamora::test {

class MatchFixture : public GameFixture {
public:
    static constexpr int kPictures = 32;

protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* name : {"click", "vs", "popup", "coins", "dust", "reward", "lose", "move", "search", "shutter"})
            addClip(name, 0.05f);
        std::string sprites;
        for (int i = 0; i < kPictures; ++i)
            sprites += (i ? "," : "") + std::string("\"a/") + std::to_string(i) + "\": {\"x\": " + std::to_string(i) +
                       ", \"y\": 0, \"w\": 1, \"h\": 1}";
        writeAsset("atlases/a.json",
                   R"({"image": "a.png", "width": 32, "height": 1, "sprites": {)" + sprites + "}}");
        writeAsset("atlases/a.png", "");
        restart();
    }

public:
    // The sound manager as a root of a test layout (it persists from there).
    static std::string soundManagerRoot() {
        return R"({ "name": "SoundManager",
          "components": [ { "type": "SoundManager", "soundAudioSource": "Effects", "musicAudioSource": "Music",
            "Clip_ButtonClick": "click", "Clip_VSCompetition": "vs", "Clip_PopUp": "popup", "Clip_CoinsCollect": "coins",
            "Clip_DustFury": "dust", "Clip_GetReward": "reward", "Clip_Lose": "lose", "Clip_PlayerMove": "move",
            "Clip_SearchDone": "search", "Clip_CameraShutter": "shutter" } ],
          "children": [ { "name": "Effects", "components": [ { "type": "AudioSource" } ] },
                        { "name": "Music", "components": [ { "type": "AudioSource" } ] } ] })";
    }
    // A JSON list of the first n avatar pictures.
    static std::string pictures(int n) {
        std::string list = "[";
        for (int i = 0; i < n; ++i) list += (i ? ", \"a/" : "\"a/") + std::to_string(i) + "\"";
        return list + "]";
    }
protected:
    // Registers an empty screen under that name, so that opening it can be seen.
    void registerStandIn(const std::string& name) {
        scenes().registerScene(name, R"({ "format": 1, "elements": [ { "name": "Here" } ] })", name + " (test)");
    }
};

}  // namespace glamora::test
