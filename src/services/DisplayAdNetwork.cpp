/*
 * Simulates an ad network on virtual time. A load request only starts a countdown; advance() runs
 * it down, then marks the ad as loaded or reports why it failed. Showing uses up the loaded ad and
 * fills m_showing, which advance() keeps timing until closeAd() or endAtOnce() clears it. The
 * presenter is optional: without one the same states and callbacks follow, and nothing is drawn.
 */
#include "services/DisplayAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace glamora {

DisplayAdNetwork::DisplayAdNetwork(AdPresenter* presenter) : m_presenter(presenter) {}

DisplayAdNetwork::~DisplayAdNetwork() {
    // The thread works on this object, and destroying a std::thread that is still joinable ends
    // the program.
    if (m_initThread.joinable()) m_initThread.join();
}

void DisplayAdNetwork::initialize(std::function<void()> onComplete) {
    // Assigning to a joinable std::thread would end the program, so an earlier run is joined
    // first. For the same reason onComplete must not call initialize(): a thread cannot join
    // itself.
    if (m_initThread.joinable()) m_initThread.join();
    m_initThread = std::thread([this, onComplete = std::move(onComplete)] {
        // Set before the callback, so onComplete already finds the network initialised.
        m_initialized = true;
        if (onComplete) onComplete();
    });
}

void DisplayAdNetwork::waitForInitialization() {
    if (m_initThread.joinable()) m_initThread.join();
}

// Asked when the countdown ends, not when the load is requested, so the settings and the
// initialisation state of that moment decide. The first matching reason wins.
std::optional<std::string> DisplayAdNetwork::loadFailure(const std::string& placement) const {
    if (!m_initialized) return "Network not initialised";
    if (m_settings.failLoads) return "Network error";
    if (!m_settings.fills(placement)) return "No fill";
    return std::nullopt;
}

std::string DisplayAdNetwork::nextPromotion() {
    if (m_settings.promotions.empty()) return {};
    // Banners and cards share one index: with five promotions, index 5 gives 5 % 5 = 0, the first
    // again. The empty list is handled above, as it would make the divisor zero.
    return m_settings.promotions[m_promotionIndex++ % m_settings.promotions.size()];
}

double DisplayAdNetwork::nextChangeIn() const {
    // A showing ad needs every advance() for its clock and its close button.
    if (m_showing) return 0;
    double soonest = 1e300;
    for (const auto& answer : {m_banner.answerIn, m_interstitial.answerIn, m_rewarded.answerIn})
        if (answer) soonest = std::min(soonest, double(std::max(0.0f, *answer)));
    return soonest;
}

void DisplayAdNetwork::advance(float dt) {
    // The countdown is reduced inside the call, and the answer comes once it is at most the
    // tolerance: a 1.0 s load with steps of 0.25 s answers on the fourth.
    if (m_banner.answerIn && AdSettings::reached(0.0f, *m_banner.answerIn -= dt)) {
        m_banner.answerIn.reset();
        if (auto failure = loadFailure("banner")) {
            Log::warning("Display network: banner " + m_banner.unitId + " failed to load: " + *failure);
        } else {
            m_banner.visible = true;
            if (m_presenter) m_presenter->showBanner(m_banner.size, m_banner.position, nextPromotion());
        }
    }
    // Loads are answered before the showing ad is timed, so an ad shown from a loaded callback
    // already gets this dt.
    answerLoad(m_interstitial, "interstitial", dt);
    answerLoad(m_rewarded, "rewarded", dt);

    if (!m_showing) return;
    if (m_settings.endAtOnce) {
        endAtOnce(*m_settings.endAtOnce);
        return;
    }
    Showing& showing = *m_showing;
    showing.seconds += dt;
    // The flag limits the reward to one per showing, and endAtOnce() reads it to avoid paying
    // again. With steps of 0.5 s the reward comes on the tenth.
    if (showing.format == AdFormat::RewardedVideo && !showing.rewarded &&
        AdSettings::reached(showing.seconds, AdSettings::kRewardSeconds)) {
        showing.rewarded = true;
        if (showing.listener.rewarded) showing.listener.rewarded("Reward", 1.0);
    }
    if (m_presenter) {
        // The same rule as in closeAd(); the two have to change together, or the button would look
        // usable while the close is refused.
        bool closable = showing.format != AdFormat::Interstitial ||
                        AdSettings::reached(showing.seconds, AdSettings::kClosableSeconds);
        m_presenter->updateCard(showing.seconds, closable);
    }
}

void DisplayAdNetwork::answerLoad(Slot& slot, const char* placement, float dt) {
    if (!slot.answerIn || !AdSettings::reached(0.0f, *slot.answerIn -= dt)) return;
    // Cleared before the callbacks: afterwards it would wipe the countdown of a load they start,
    // and loadRewarded() would refuse that load as already pending.
    slot.answerIn.reset();
    // Copied: a callback may start a new load into this very slot.
    Listener listener = slot.listener;
    if (auto failure = loadFailure(placement)) {
        if (listener.failedToLoad) listener.failedToLoad(*failure);
        return;
    }
    // Set before the callback, so loaded() can show the ad straight away.
    slot.loaded = true;
    if (listener.loaded) listener.loaded();
}

void DisplayAdNetwork::showBanner(const std::string& unitId, BannerSize size, BannerPosition position) {
    hideBanner();
    m_banner = Banner{unitId, size, position, m_settings.loadDelaySeconds, false};
}

void DisplayAdNetwork::hideBanner() {
    m_banner.answerIn.reset();
    if (m_banner.visible && m_presenter) m_presenter->hideBanner();
    m_banner.visible = false;
}

void DisplayAdNetwork::loadInterstitial(const std::string& unitId, Listener listener) {
    // Replaces the whole slot, so an interstitial that was loaded but not shown is lost. One on
    // screen goes on with the listener copy in m_showing.
    m_interstitial = Slot{std::move(listener), unitId, m_settings.loadDelaySeconds, false};
}

void DisplayAdNetwork::loadRewarded(const std::string& unitId) {
    if (m_rewarded.answerIn) return;  // a load is on its way already
    m_rewarded.unitId = unitId;
    m_rewarded.answerIn = m_settings.loadDelaySeconds;
}

bool DisplayAdNetwork::showInterstitial() {
    return show(m_interstitial, AdFormat::Interstitial);
}
bool DisplayAdNetwork::showRewarded() {
    return show(m_rewarded, AdFormat::RewardedVideo);
}

bool DisplayAdNetwork::show(Slot& slot, AdFormat format) {
    // One ad at a time, and each load pays for one showing. A refusal changes nothing, not even
    // the promotion index.
    if (!slot.loaded || m_showing) return false;
    slot.loaded = false;
    m_showing = Showing{format, slot.listener};
    const auto& devices = m_configuration.testDeviceIds;
    // Only an explicit Yes marks the card as child-directed; Unspecified counts as no.
    AdCard card{format, slot.unitId, nextPromotion(), m_configuration.childDirected == ChildDirected::Yes,
                std::find(devices.begin(), devices.end(), kDeviceId) != devices.end()};
    if (m_presenter) m_presenter->showCard(card);
    Listener listener = slot.listener;
    if (listener.opened) listener.opened();
    if (format == AdFormat::RewardedVideo && listener.started) listener.started();
    return true;
}

bool DisplayAdNetwork::closeAd() {
    if (!m_showing) return false;
    if (m_showing->format == AdFormat::Interstitial &&
        !AdSettings::reached(m_showing->seconds, AdSettings::kClosableSeconds))
        return false;
    Listener listener = std::move(m_showing->listener);
    // Cleared before closed() runs, so that callback can show the next ad. A rewarded video closed
    // before its reward is due gets closed() alone.
    m_showing.reset();
    if (m_presenter) m_presenter->hideCard();
    if (listener.closed) listener.closed();
    return true;
}

// Needs a showing ad, which advance() has checked. The listener and rewardDue are taken out first
// because the reset destroys them. Skip and Fail pay no reward, and each end finishes with
// closed().
void DisplayAdNetwork::endAtOnce(AdEnd end) {
    Listener listener = std::move(m_showing->listener);
    bool rewardDue = m_showing->format == AdFormat::RewardedVideo && !m_showing->rewarded;
    m_showing.reset();
    if (m_presenter) m_presenter->hideCard();
    if (end == AdEnd::Fail) Log::warning("Display network: the ad stopped playing");
    if (end == AdEnd::Complete && rewardDue && listener.rewarded) listener.rewarded("Reward", 1.0);
    if (listener.closed) listener.closed();
}

void DisplayAdNetwork::clickAd() {
    if (m_showing && m_showing->listener.leftApplication) m_showing->listener.leftApplication();
}

}  // namespace glamora
