/*
 * Simulates a video ad network on virtual time. initialize() starts a load for both placements,
 * advance() counts the loads down and reports them to the listener, and show() uses up a ready
 * placement and puts its card on the presenter. While an ad shows, advance() adds to its shown
 * time, which closeAd() reads to choose between finished and skipped. The settings can make loads
 * or shows fail, or end an ad without a close.
 */
#include "services/VideoAdNetwork.h"

namespace glamora {

VideoAdNetwork::VideoAdNetwork(AdPresenter* presenter) : m_presenter(presenter) {}

void VideoAdNetwork::initialize(const std::string& gameId) {
    m_gameId = gameId;
    m_initialized = true;
    // operator[] creates the two entries here; until then the map is empty, so isReady() is false
    // and show() refuses.
    for (const char* name : {kVideo, kRewardedVideo}) load(m_placements[name]);
}

void VideoAdNetwork::load(Placement& placement) {
    placement.ready = false;
    placement.answerIn = m_settings.loadDelaySeconds;
}

double VideoAdNetwork::nextChangeIn() const {
    if (m_showing) return 0;
    double soonest = 1e300;
    for (const auto& [name, placement] : m_placements)
        if (placement.answerIn) soonest = std::min(soonest, double(std::max(0.0f, *placement.answerIn)));
    return soonest;
}

void VideoAdNetwork::advance(float dt) {
    // Loads count down even while an ad shows, so a placement can be ready again before its own ad
    // ends; show() still refuses until m_showing is empty.
    for (auto& [name, placement] : m_placements) {
        if (!placement.answerIn || !AdSettings::reached(0.0f, *placement.answerIn -= dt)) continue;
        placement.answerIn.reset();
        if (m_settings.failLoads || !m_settings.fills(name)) {
            // The network keeps trying on its own, as a real one does.
            placement.answerIn = m_settings.loadDelaySeconds;
            if (m_listener)
                m_listener->onError(std::string(m_settings.failLoads ? "Network error" : "No fill") +
                                    " for placement " + name);
            continue;
        }
        placement.ready = true;
        if (m_listener) m_listener->onReady(name);
    }
    if (!m_showing) return;
    if (m_settings.endAtOnce) {
        if (m_presenter) m_presenter->hideCard();
        AdEnd end = *m_settings.endAtOnce;
        finish(end == AdEnd::Complete ? FinishResult::Finished
               : end == AdEnd::Skip   ? FinishResult::Skipped
                                      : FinishResult::Failed);
        return;
    }
    m_showing->seconds += dt;
    if (m_presenter) {
        bool closable =
            m_showing->placement != kVideo || AdSettings::reached(m_showing->seconds, AdSettings::kClosableSeconds);
        m_presenter->updateCard(m_showing->seconds, closable);
    }
}

bool VideoAdNetwork::isReady(const std::string& placement) const {
    auto it = m_placements.find(placement);
    return it != m_placements.end() && it->second.ready;
}

bool VideoAdNetwork::show(const std::string& placement) {
    if (!isReady(placement) || m_showing) return false;
    // Reloading comes before the failShows test, so a failed show uses up the placement too; it
    // reports onFinish with Failed, without onStart or a card, and still returns true.
    load(m_placements[placement]);
    m_showing = Showing{placement};
    if (m_settings.failShows) {
        finish(FinishResult::Failed);
        return true;
    }
    const auto& promotions = m_settings.promotions;
    // The index runs on across shows and wraps: three promotions come as 0, 1, 2, 0.
    std::string promotion = promotions.empty() ? "" : promotions[m_promotionIndex++ % promotions.size()];
    AdFormat format = placement == kRewardedVideo ? AdFormat::RewardedVideo : AdFormat::Video;
    if (m_presenter) m_presenter->showCard(AdCard{format, placement, promotion, false, false});
    if (m_listener) m_listener->onStart(placement);
    return true;
}

bool VideoAdNetwork::closeAd() {
    if (!m_showing) return false;
    if (m_showing->placement == kVideo && !AdSettings::reached(m_showing->seconds, AdSettings::kClosableSeconds))
        return false;
    if (m_presenter) m_presenter->hideCard();
    finish(AdSettings::reached(m_showing->seconds, AdSettings::kRewardSeconds) ? FinishResult::Finished
                                                                               : FinishResult::Skipped);
    return true;
}

// Needs an ad in m_showing. The name is copied because the reset destroys it, and the reset
// precedes the callback so that a listener calling show() from onFinish is not refused for the ad
// that just ended.
void VideoAdNetwork::finish(FinishResult result) {
    std::string placement = m_showing->placement;
    m_showing.reset();
    if (m_listener) m_listener->onFinish(placement, result);
}

}  // namespace glamora
