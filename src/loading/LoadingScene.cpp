#include "loading/LoadingScene.h"

#include <charconv>

#include "ads/AdsManager.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/tween.h"

void LoadingScene::describe(glamora::Reflection& r) {
    r.field("loadingBar", &LoadingScene::loadingBar);
    r.field("title", &LoadingScene::title);
}

void LoadingScene::start() {
    using glamora::Tweens;
    Tweens::imageAlpha(title->element(), 1.0f, kTitleFadeSeconds);
    Tweens::fillAmount(loadingBar->element(), 1.0f, kBarSeconds).setEase(glamora::Ease::Linear);
    startSequence(AdSequence());
    startSequence(LoadSequence());
}

glamora::Sequence LoadingScene::AdSequence() {
    co_await glamora::seconds(kAdSeconds);
    // No facade (it starts with the main menu): nothing to show, and the load goes on regardless.
    AdsManager* ads = AdsManager::instance;
    if (!ads) co_return;
    if (ads->IsVideoAdsLoaded())
        ads->ShowVideoAd();
    else
        ads->showDisplayInterstitialAd();
}

bool LoadingScene::isLoadDone() const {
    return m_load->isDone();
}

glamora::Sequence LoadingScene::LoadSequence() {
    co_await glamora::seconds(kLoadSeconds);
    if (!SceneName) {
        glamora::Log::error("LoadingScene: no scene to open next (SceneName has no value)");
        co_return;
    }
    m_load = glamora::Engine::get().scenes().openInBackground(*SceneName);
    // The switch at the end of the load destroys this screen, and the sequence with it.
    while (!isLoadDone()) {
        char number[32];
        auto end = std::to_chars(number, number + sizeof number, m_load->progress()).ptr;
        glamora::Log::info("progress: " + std::string(number, end));
        co_await glamora::nextFrame();
    }
}
