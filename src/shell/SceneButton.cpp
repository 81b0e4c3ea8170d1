/*
 * Lets a layout open a scene by name through the reflected LoadScene operation.
 */
#include "shell/SceneButton.h"

#include "platform/engine.h"

void SceneButton::describe(glamora::Reflection& r) {
    r.operation("LoadScene", &SceneButton::LoadScene);
}

void SceneButton::LoadScene(std::string sceneName) {
    glamora::Engine::get().scenes().open(sceneName);
}
