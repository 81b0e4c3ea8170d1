#include "shell/SceneButton.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

void SceneButton::describe(glamora::Reflection& r) {
    r.operation("LoadScene", &SceneButton::LoadScene);
}

void SceneButton::LoadScene(std::string sceneName) {
    glamora::Engine::get().scenes().open(sceneName);
}
