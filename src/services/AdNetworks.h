#pragma once
// The two local ad networks of this run, side by side, with their settings. The program (or a test) owns one; while
// it lives it is the current one, which the ad facade, the ad overlay and the scenario runner reach. Settings can
// change at any time (the command line at launch, the scenario "ads" lines while a script runs) and take effect from
// the next load or show.
#include <algorithm>
#include <string>

#include "services/AdSettings.h"
#include "services/DisplayAdNetwork.h"
#include "services/VideoAdNetwork.h"

namespace glamora {

class AdNetworks {
public:
    enum class Network { Display, Video };

    explicit AdNetworks(AdSettings settings = {});
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    // The most recently constructed networks still alive; nullptr when there are none.
    static AdNetworks* current();

    DisplayAdNetwork& display() { return m_display; }
    VideoAdNetwork& video() { return m_video; }

    // Where both networks draw their ads (nullptr: nowhere).
    void setPresenter(AdPresenter* presenter);
    // Moves both networks on by dt seconds of virtual time.
    void advance(float dt);
    // Seconds until advance() would next do something a player sees (a load answering, a shown ad moving on).
    double nextChangeIn() const { return std::min(m_display.nextChangeIn(), m_video.nextChangeIn()); }

    // ---- settings ----
    // The placement is "banner", "interstitial" or "rewarded" for the display network, "video" or "rewardedVideo"
    // for the video network; false when the network has no such placement.
    bool setFill(Network network, const std::string& placement, bool fill);
    // How every shown ad ends from now on: at once with this end, or (nullopt) when the player closes it.
    void setEndAtOnce(std::optional<AdEnd> end);
    AdSettings settings(Network network) const;

    // From the overlay's close button: closes whichever ad shows; false when none may close now.
    bool closeAd();
    bool isShowingAd() const { return m_display.isShowingAd() || m_video.isShowingAd(); }

private:
    DisplayAdNetwork m_display;
    VideoAdNetwork m_video;
    AdNetworks* m_previous = nullptr;
};

}  // namespace glamora
