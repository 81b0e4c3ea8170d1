#pragma once
// The game fixture with the local ad networks, as the program has them: the networks outlive the engine, and the
// ad facade's instance is back at none for each test. launch() starts a run with networks of other settings.
#include <optional>

#include "ads/AdsManager.h"
#include "services/AdNetworks.h"
#include "support/GameFixture.h"
#include "support/RecordingAdPresenter.h"

namespace glamora::test {

class AdFixture : public GameFixture {
protected:
    void SetUp() override { launch({}); }
    void TearDown() override {
        GameFixture::TearDown();
        m_networks.reset();
        AdsManager::resetInstance();
    }
    virtual void launch(AdSettings settings) {
        AdsManager::resetInstance();
        m_networks.emplace(std::move(settings));
        GameFixture::SetUp();
    }

    // Lets the facade that a layout just created start, and its display network's notice be handled; from then on
    // the networks draw their ads on m_presenter. None when there is no facade or the notice never came.
    AdsManager* startedFacade() {
        AdsManager* ads = nullptr;
        for (int i = 0; i < 10 && !(ads && ads->DisplayRewardBasedVideoAd); ++i) {
            m_networks->display().waitForInitialization();
            step();
            ads = AdsManager::instance;
        }
        m_networks->setPresenter(&m_presenter);
        return ads && ads->DisplayRewardBasedVideoAd ? ads : nullptr;
    }

    std::optional<AdNetworks> m_networks;
    RecordingAdPresenter m_presenter;
};

}  // namespace glamora::test
