#pragma once
// A button's way to another screen: LoadScene plays the button click and opens the named scene at once (single
// mode). An unknown name is logged by the scene loader and the current screen stays.
#include <string>

#include "platform/scene.h"

class SceneButton : public glamora::Behaviour {
    GLAMORA_COMPONENT(SceneButton)
public:
    void LoadScene(std::string sceneName);

    void describe(glamora::Reflection& r) override;
};
