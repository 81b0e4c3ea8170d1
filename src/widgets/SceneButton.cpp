/*
 * Registers one operation and opens it to content under the same name; running it plays the click,
 * then switches scene.
 */
#include "widgets/SceneButton.h"

#include "platform/resources.h"
#include "platform/scene.h"
#include "sound/SoundManager.h"

void SceneButton::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.operation("LoadScene", &SceneButton::LoadScene);
    r.openToContent({"LoadScene"});
}

void SceneButton::LoadScene(std::string sceneName) {
    SoundManager::playClick();
    glamora::Engine::get().scenes().open(sceneName);
}
