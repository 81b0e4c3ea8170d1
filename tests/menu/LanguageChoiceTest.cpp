// The settings window's language button on the shipped main menu: a tap moves to the next language, keeps it under
// its own key, and the screen is drawn in it from the next frame; the next launch starts in it, and --language
// still wins over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/lib/GameComponents.h"
#include "app/lib/RunState.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Messages.h"
#include "engine/core/Paths.h"
#include "engine/device/DrawList.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "menu/MainScene.h"
#include "state/Language.h"
#include "support/TempDir.h"

namespace {

// Plays whole launches of the shipped main menu on a headless backend, to follow the language from
// start-up to the drawn text. Each launch builds a new engine over the same data folder, so what
// one launch stores the next one finds. The tests then compare three things: the language the
// messages are in, the one kept in the preferences, and the texts in the draw list.
class LanguageChoice : public ::testing::Test {
protected:
    void SetUp() override {
        glamora::Paths::reset();
        glamora::Paths::setDataRoot(data.path());
        glamora::messages::setCatalogueFolder(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/locale");
        GameComponents::registerAll();
    }
    void TearDown() override {
        // The message language and catalogue folder are set through free functions and outlive the
        // engine, so they are put back for whichever test runs next.
        engine.reset();
        glamora::messages::setLanguage("en");
        glamora::messages::setCatalogueFolder({});
    }
    // A launch on the shipped assets with the given --language, showing the main menu.
    MainScene& launch(const std::string& commandLine) {
        // The previous engine goes before another opens the same prefs.sqlite. A MainScene
        // reference from an earlier launch dangles from here on.
        engine.reset();
        RunState::reset();
        glamora::EngineConfig config;
        config.assetDir = GLAMORA_ASSET_DIR_FOR_TESTS;
        config.prefsPath = (data.path() / "prefs.sqlite").string();
        engine = std::make_unique<glamora::Engine>(backend, config);
        // A fixed system locale keeps the result independent of the machine: with no stored choice
        // and an empty command line, French is expected.
        Language::start(commandLine, {"fr_FR.UTF-8"});
        engine->scenes().open("MainScene");
        engine->frame(1.0f / 60);
        return *engine->scenes().find("Canvas")->getComponent<MainScene>();
    }
    // Runs a frame first, so the draw list reflects any change made since the last one. The match
    // is on a whole text command, not on part of one.
    bool drawn(const std::string& text) {
        engine->frame(1.0f / 60);
        const auto& commands = engine->drawList().commands;
        return std::any_of(commands.begin(), commands.end(), [&](const glamora::DrawCommand& c) {
            return c.kind == glamora::DrawCommand::Kind::Text && c.text == text;
        });
    }
    std::string languageButton() {
        return engine->scenes().find("Canvas/SettingsPanel/Window/Language/Text")->getComponent<glamora::Text>()->text();
    }

    glamora::test::TempDir data;
    glamora::HeadlessBackend backend;
    std::unique_ptr<glamora::Engine> engine;
};

TEST_F(LanguageChoice, TheButtonSwitchesKeepsAndRedrawsAndTheCommandLineWins) {
    MainScene& menu = launch("");
    EXPECT_EQ(glamora::messages::language(), "fr") << "no choice yet: the system's language";
    EXPECT_TRUE(drawn("Événements"));
    EXPECT_EQ(languageButton(), "Français");

    // The round goes en, es, fr, de, so one tap from French lands on German.
    menu.Click_Language();
    EXPECT_EQ(glamora::messages::language(), "de");
    EXPECT_EQ(engine->prefs().getString(Language::kKey), "de");
    EXPECT_EQ(languageButton(), "Deutsch");
    EXPECT_TRUE(drawn("Einstellungen")) << "the open screen is drawn in the new language at once";
    EXPECT_FALSE(drawn("Réglages"));

    launch("");
    EXPECT_EQ(glamora::messages::language(), "de") << "the choice outlives the launch";
    launch("hi");
    EXPECT_EQ(glamora::messages::language(), "hi");
    EXPECT_TRUE(drawn("सेटिंग्स"));
    EXPECT_EQ(engine->prefs().getString(Language::kKey), "de") << "the command line does not change the choice";
}

// Starts at en and follows next until en comes back; the limit of 20 ends the loop if the round
// never closes. A code outside the round, such as pseudo or xx, leads to en.
TEST_F(LanguageChoice, TheButtonGoesRoundTheShippedLanguagesWithoutThePseudoOne) {
    std::string code = "en";
    std::vector<std::string> seen;
    do {
        seen.push_back(code);
        code = Language::next(code);
    } while (code != "en" && seen.size() < 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"en", "es", "fr", "de", "pt_BR", "hi", "zh_CN"}));
    EXPECT_EQ(Language::next("pseudo"), "en");
    EXPECT_EQ(Language::next("xx"), "en");
}

}  // namespace
