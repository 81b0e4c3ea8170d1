#pragma once
// The top layer on which our local ad networks show their ads: house promotions of our own events. A banner is a
// strip at one of nine places; an interstitial or a video is a full-screen card with the event's art, its name and a
// line of text, a close button once the ad may be closed (an interstitial after 2 s, a rewarded video at once —
// closing it before 5 s skips it) and, for a rewarded video, a countdown to the reward. The card covers the screen,
// so nothing beneath can be pressed while an ad shows; it takes the back key too (its "BackKey" button, which has
// nothing to tap), which closes the ad when the ad may close and otherwise does nothing. It lives below the ad facade's element (persistent, drawn
// above every screen); the facade hands it to the networks.
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace glamora {
class Image;
class Text;
}  // namespace glamora

class AdOverlay : public glamora::Behaviour, public glamora::AdPresenter {
    GLAMORA_COMPONENT(AdOverlay)
public:
    // ---- layout fields ----
    glamora::Element* Banner = nullptr;
    glamora::Text* BannerText = nullptr;
    glamora::Element* Card = nullptr;
    glamora::Image* CardArt = nullptr;
    glamora::Text* CardTitle = nullptr;
    glamora::Text* CardLine = nullptr;
    glamora::Text* Countdown = nullptr;
    glamora::Element* CloseButton = nullptr;
    // The promotions the cards can show, in one order: the event's name, its art and its line of text.
    std::vector<std::string> PromotionNames;
    std::vector<glamora::SpriteRef> PromotionArt;
    std::vector<std::string> PromotionLines;

    // The close button: closes the ad when the network allows it now.
    void Click_Close();

    // ---- AdPresenter ----
    void showBanner(glamora::BannerSize size, glamora::BannerPosition position, const std::string& promotion) override;
    void hideBanner() override;
    void showCard(const glamora::AdCard& card) override;
    void updateCard(float shownSeconds, bool closable) override;
    void hideCard() override;

    void describe(glamora::Reflection& r) override;
    void awake() override;

private:
    // The index of a promotion in the lists; -1 when it is not there.
    int promotionIndex(const std::string& promotion) const;
    std::string lineOf(const std::string& promotion) const;

    glamora::AdFormat m_format = glamora::AdFormat::Interstitial;
};
