/*
 * Draws the local ad networks' banner strip and full-screen card with elements from the layout,
 * and sends the close press back to the networks. showCard fills the card, keeps its format in
 * m_format and then calls updateCard, which reads that format, so a card is shown before it is
 * updated. Art and lines come from parallel lists, matched by the promotion's name. The overlay
 * does not close an ad itself: a press asks the networks, and the card goes away when hideCard is
 * called.
 */
#include "ads/AdOverlay.h"

#include <cmath>

#include "platform/ads.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"

using glamora::AdFormat;
using glamora::BannerPosition;
using glamora::BannerSize;
using glamora::Vec2;

namespace {

constexpr Vec2 kStandardBanner{640, 100};
constexpr float kSmartBannerHeight = 150;

// Anchor (and pivot) of each banner place: the banner's matching corner or edge touches the screen's.
struct BannerAnchor {
    BannerPosition position;
    Vec2 anchor;
};
// y grows upwards: 0 is the bottom edge and 1 the top, so TopLeft is {0, 1}.
constexpr BannerAnchor kBannerAnchors[] = {
    {BannerPosition::Bottom, {0.5f, 0}},    {BannerPosition::BottomLeft, {0, 0}}, {BannerPosition::BottomRight, {1, 0}},
    {BannerPosition::Center, {0.5f, 0.5f}}, {BannerPosition::Top, {0.5f, 1}},     {BannerPosition::TopLeft, {0, 1}},
    {BannerPosition::TopRight, {1, 1}},
};

Vec2 anchorOf(BannerPosition position) {
    for (const BannerAnchor& row : kBannerAnchors)
        if (row.position == position) return row.anchor;
    // A place without a row lands at the bottom centre, the same as Bottom.
    return {0.5f, 0};
}

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedVideo:
            return "rewarded video";
        case AdFormat::Video:
            return "video";
    }
    return "ad";
}

}  // namespace

void AdOverlay::describe(glamora::Reflection& r) {
    r.field("Banner", &AdOverlay::Banner);
    r.field("BannerText", &AdOverlay::BannerText);
    r.field("Card", &AdOverlay::Card);
    r.field("CardArt", &AdOverlay::CardArt);
    r.field("CardTitle", &AdOverlay::CardTitle);
    r.field("CardLine", &AdOverlay::CardLine);
    r.field("Countdown", &AdOverlay::Countdown);
    r.field("CloseButton", &AdOverlay::CloseButton);
    r.field("PromotionNames", &AdOverlay::PromotionNames);
    r.field("PromotionArt", &AdOverlay::PromotionArt);
    r.field("PromotionLines", &AdOverlay::PromotionLines);
    r.operation("Click_Close", &AdOverlay::Click_Close);
}

// Hides both, whatever the layout left visible; Banner and Card are used unchecked, so they must
// be bound by now.
void AdOverlay::awake() {
    Banner->setActive(false);
    Card->setActive(false);
}

int AdOverlay::promotionIndex(const std::string& promotion) const {
    for (std::size_t i = 0; i < PromotionNames.size(); ++i)
        if (PromotionNames[i] == promotion) return static_cast<int>(i);
    return -1;
}

std::string AdOverlay::lineOf(const std::string& promotion) const {
    // The lists may differ in length: with three names and two lines, the third name has index 2,
    // fails the size test and gets the general line.
    int i = promotionIndex(promotion);
    if (i >= 0 && std::size_t(i) < PromotionLines.size()) return PromotionLines[std::size_t(i)];
    return glamora::N_("New looks are waiting on the event board!");
}

void AdOverlay::Click_Close() {
    if (auto* networks = glamora::AdNetworks::current()) networks->closeAd();
}

void AdOverlay::showBanner(BannerSize size, BannerPosition position, const std::string& promotion) {
    Vec2 anchor = anchorOf(position);
    Banner->setAnchorMin(anchor);
    Banner->setAnchorMax(anchor);
    Banner->setPivot(anchor);
    Banner->setAnchoredPosition({0, 0});
    Banner->setSizeDelta(size == BannerSize::Smart ? Vec2{glamora::kCanvasWidth, kSmartBannerHeight} : kStandardBanner);
    BannerText->setText(promotion.empty() ? lineOf(promotion)
                                          : glamora::format(glamora::tr("New event: {event}!"),
                                                            {{"event", glamora::tr(promotion)}}));
    Banner->setActive(true);
}

void AdOverlay::hideBanner() {
    Banner->setActive(false);
}

void AdOverlay::showCard(const glamora::AdCard& card) {
    glamora::Log::info(std::string("AdOverlay: showing ") + formatName(card.format) + " card for " + card.promotion);
    m_format = card.format;
    int i = promotionIndex(card.promotion);
    // An unknown promotion, or one past the end of the art list, gets an empty sprite, so the art
    // of an earlier card does not stay.
    CardArt->setSprite(i >= 0 && std::size_t(i) < PromotionArt.size() ? PromotionArt[std::size_t(i)]
                                                                      : glamora::SpriteRef{});
    CardTitle->setText(card.promotion);
    CardLine->setText(lineOf(card.promotion));
    Card->setActive(true);
    // Sets the button and the countdown at once, so nothing of the last card shows until the next
    // update.
    updateCard(0, card.format != AdFormat::Interstitial && card.format != AdFormat::Video);
}

void AdOverlay::updateCard(float shownSeconds, bool closable) {
    CloseButton->setActive(closable);
    if (m_format != AdFormat::RewardedVideo) {
        Countdown->setText("");
        return;
    }
    // Rounded up below, so the last part of a second still reads 1. The 1e-4 absorbs float error:
    // 3.00005 left gives ceil(2.99995) = 3, not 4.
    float left = glamora::AdSettings::kRewardSeconds - shownSeconds;
    if (glamora::AdSettings::reached(shownSeconds, glamora::AdSettings::kRewardSeconds))
        Countdown->setText(glamora::N_("Reward earned! Close to collect"));
    else
        Countdown->setText(glamora::format(glamora::tr("Reward in {seconds} s"),
                                           {{"seconds", std::to_string(static_cast<int>(std::ceil(left - 1e-4f)))}}));
}

void AdOverlay::hideCard() {
    Card->setActive(false);
}
