/*
 * Keeps the latest banner and card it was given in public fields for a test to read back; an empty
 * optional means that none is showing.
 */
#pragma once
// An ad presenter that writes down what it was asked to draw.
#include <optional>
#include <string>
#include <vector>

#include "services/AdPresenter.h"

namespace glamora::test {

class RecordingAdPresenter : public AdPresenter {
public:
    void showBanner(BannerSize size, BannerPosition position, const std::string&) override {
        banner = std::make_pair(size, position);
    }
    void hideBanner() override { banner.reset(); }
    void showCard(const AdCard& c) override {
        card = c;
        // A new card cannot be closed until updateCard says so, whatever the card before it
        // allowed.
        closable = false;
    }
    void updateCard(float seconds, bool canClose) override {
        shownSeconds = seconds;
        closable = canClose;
    }
    void hideCard() override { card.reset(); }

    std::optional<std::pair<BannerSize, BannerPosition>> banner;
    std::optional<AdCard> card;
    float shownSeconds = 0.0f;
    bool closable = false;
};

}  // namespace glamora::test
