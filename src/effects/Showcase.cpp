/*
 * Plays the click, names MainScene as the destination and only then asks for the loading screen,
 * which opens while this one keeps running.
 */
#include "effects/Showcase.h"

#include "platform/resources.h"
#include "loading/LoadingScene.h"
#include "sound/SoundManager.h"

void Showcase::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.operation("Click_Home", &Showcase::Click_Home);
    r.openToContent({"Click_Home"});
}

void Showcase::Click_Home() {
    SoundManager::playClick();
    LoadingScene::SceneName = "MainScene";
    glamora::Engine::get().scenes().openInBackground("LoadingScene");
}
