#pragma once
// How the local ad networks put their ads on screen. The networks decide what shows and when; a presenter (drawn
// by the game's top overlay) only draws: a banner strip at one of nine places, or a full-screen card with a house
// promotion and a close button. The presenter tells the network when the player closes or taps the card.
#include <string>

namespace glamora {

enum class BannerPosition { Bottom, BottomLeft, BottomRight, Center, Top, TopLeft, TopRight };
enum class BannerSize { Standard, Smart };  // smart: the full width of the screen

enum class AdFormat { Interstitial, RewardedVideo, Video };

struct AdCard {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;     // the ad unit or placement that asked for it
    std::string promotion;  // which of our own events the card promotes
    bool childDirected = false;
    bool testAd = false;  // the device is one of the configured test devices
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void showBanner(BannerSize size, BannerPosition position, const std::string& promotion) = 0;
    virtual void hideBanner() = 0;
    virtual void showCard(const AdCard& card) = 0;
    // Called as the card's time passes: how long it has shown, and whether its close button works yet.
    virtual void updateCard(float shownSeconds, bool closable) = 0;
    virtual void hideCard() = 0;
};

}  // namespace glamora
