#pragma once
// The loading screen between a finished match and the main menu. When it starts it fades the title in (0.5 s),
// fills the bar (4 s, linear) and runs two independent sequences: at 2.5 s an interstitial through the ad facade
// (the video network's when ready, else the display network's), and at 4 s the background load of the scene named
// by SceneName, logging "progress: <0..1>" each frame until the loader is done. Neither waits for the other, so
// an ad never holds up the switch; without an ad facade the ad step does nothing.
#include <memory>
#include <optional>
#include <string>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/MatchState.h"

namespace glamora {
class Image;
class AsyncOperation;
}  // namespace glamora

class LoadingScene : public glamora::Behaviour {
    GLAMORA_COMPONENT(LoadingScene)
public:
    // The scene to open next; set by the Home buttons just before they open the loading screen.
    static inline std::optional<std::string>& SceneName = MatchState::SceneName;

    static constexpr float kTitleFadeSeconds = 0.5f;
    static constexpr float kBarSeconds = 4.0f;
    static constexpr float kAdSeconds = 2.5f;
    static constexpr float kLoadSeconds = 4.0f;

    // ---- layout fields ----
    glamora::Image* loadingBar = nullptr;  // filled from the layout's amount to 1
    glamora::Image* title = nullptr;       // faded from the layout's opacity to 1

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    glamora::Sequence AdSequence();
    glamora::Sequence LoadSequence();
    bool isLoadDone() const;

    std::shared_ptr<glamora::AsyncOperation> m_load;
};
