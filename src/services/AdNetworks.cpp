/*
 * Passes time, presenter and settings on to the display and the video network, and tracks which
 * instance is current. Each network holds its own settings, so a change copies them, edits the
 * copy and sets it back. Instances form a stack through m_previous: destroy them in reverse order
 * of construction, so that the current pointer falls back to one that is still alive.
 */
#include "services/AdNetworks.h"

namespace glamora {

namespace {
AdNetworks* s_current = nullptr;

bool isPlacementOf(AdNetworks::Network network, const std::string& placement) {
    if (network == AdNetworks::Network::Display)
        return placement == "banner" || placement == "interstitial" || placement == "rewarded";
    return placement == VideoAdNetwork::kVideo || placement == VideoAdNetwork::kRewardedVideo;
}
}  // namespace

AdNetworks::AdNetworks(AdSettings settings) : m_previous(s_current) {
    m_display.setSettings(settings);
    m_video.setSettings(std::move(settings));
    s_current = this;
}

AdNetworks::~AdNetworks() {
    if (s_current == this) s_current = m_previous;
}

AdNetworks* AdNetworks::current() {
    return s_current;
}

void AdNetworks::setPresenter(AdPresenter* presenter) {
    m_display.setPresenter(presenter);
    m_video.setPresenter(presenter);
}

void AdNetworks::advance(float dt) {
    m_display.advance(dt);
    m_video.advance(dt);
}

bool AdNetworks::setFill(Network network, const std::string& placement, bool fill) {
    // Refuses a foreign name before anything changes: "video" on the display network returns false
    // and leaves the settings as they were.
    if (!isPlacementOf(network, placement)) return false;
    AdSettings s = settings(network);
    // Filling only lifts the exception for this placement; while the network's general fill flag
    // is off, fills() still answers false.
    if (fill)
        s.unfilled.erase(placement);
    else
        s.unfilled.insert(placement);
    if (network == Network::Display)
        m_display.setSettings(std::move(s));
    else
        m_video.setSettings(std::move(s));
    return true;
}

void AdNetworks::setEndAtOnce(std::optional<AdEnd> end) {
    AdSettings d = m_display.settings();
    d.endAtOnce = end;
    m_display.setSettings(std::move(d));
    AdSettings v = m_video.settings();
    v.endAtOnce = end;
    m_video.setSettings(std::move(v));
}

AdSettings AdNetworks::settings(Network network) const {
    return network == Network::Display ? m_display.settings() : m_video.settings();
}

bool AdNetworks::closeAd() {
    // The display network's answer is final: if its ad may not close yet, the video network is not
    // tried.
    if (m_display.isShowingAd()) return m_display.closeAd();
    if (m_video.isShowingAd()) return m_video.closeAd();
    return false;
}

}  // namespace glamora
