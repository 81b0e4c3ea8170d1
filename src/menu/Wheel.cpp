#include "menu/Wheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ads/AdsManager.h"
#include "menu/Pin.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "shell/SoundManager.h"
#include "state/GameConstants.h"

using glamora::Element;
using glamora::Log;
using glamora::Tweens;

namespace {

constexpr float kShortestSpeedUp = 3;

// The element of that name anywhere below root (itself included); nullptr when there is none.
Element* findBelow(Element& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Element* found = findBelow(*child, name)) return found;
    return nullptr;
}

void playButtonClick() {
    if (SoundManager::_instance) SoundManager::_instance->Play_ButtonClick(1);
}

}  // namespace

void Wheel::describe(glamora::Reflection& r) {
    r.field("Pin", &Wheel::Pin);
    r.field("speed", &Wheel::speed);
    r.field("MaxSpeed", &Wheel::MaxSpeed);
    r.field("duration", &Wheel::duration);
    r.field("wheel", &Wheel::wheel);
    r.field("IsStop", &Wheel::IsStop);
    r.field("BtnSpin", &Wheel::BtnSpin);
    r.field("BtnOn", &Wheel::BtnOn);
    r.field("BtnOff", &Wheel::BtnOff);
    r.field("rewaredGems", &Wheel::rewaredGems);
    r.field("WatchVideoWindow", &Wheel::WatchVideoWindow);
    r.field("GemsParticle", &Wheel::GemsParticle);
    r.field("Gems", &Wheel::Gems);
    r.operation("OnPointerClick", &Wheel::OnPointerClick);
    r.operation("ClickOnWatchVideo", &Wheel::ClickOnWatchVideo);
    r.operation("CloseWatchWidow", &Wheel::CloseWatchWidow);
    r.operation("Click_SpinnerBack", &Wheel::Click_SpinnerBack);
}

void Wheel::start() {
    attachToAds();
    wheel = &element();
    m_stepRotation = wheel->rotation();
}

void Wheel::onEnable() {
    showBalance();
}

void Wheel::attachToAds() {
    // The facade starts 2 s after the main menu; a wheel opened before that listens from its next spin button press.
    if (m_attached || !AdsManager::instance) return;
    AdsManager::instance->OnRewardedVideoLoadedSuccfully.connect(*this, [this] { startSpin(); });
    m_attached = true;
}

void Wheel::fixedUpdate(float dt) {
    if (IsStop || !wheel) return;
    m_stepRotation += speed * dt;
    wheel->setRotation(m_stepRotation);
}

void Wheel::update(float) {
    // Drawn between physics steps where the turn has got to by now, so a fast wheel turns smoothly at any frame
    // rate; the next step puts the element back where the pin's contacts are tested.
    if (IsStop || !wheel) return;
    double sinceStep = std::fmod(glamora::Engine::get().time(), double(glamora::Engine::kFixedStep));
    wheel->setRotation(m_stepRotation + speed * static_cast<float>(sinceStep));
}

bool Wheel::cycleUnderWay() const {
    return BtnSpin && BtnOn && BtnSpin->sprite() == BtnOn;
}

// ---- the watch-video window ----

void Wheel::OnPointerClick(Element* watchButton) {
    if (cycleUnderWay()) return;
    attachToAds();
    if (BtnSpin) BtnSpin->setSprite(BtnOn);
    if (WatchVideoWindow) WatchVideoWindow->setActive(true);
    AdsManager* ads = AdsManager::instance;
    bool available = ads && (ads->IsVideoRewardedLoaded() || ads->IsDisplayVideoLoaded());
    if (auto* button = watchButton ? watchButton->getComponent<glamora::Button>() : nullptr)
        button->setInteractable(available);
}

void Wheel::ClickOnWatchVideo() {
    AdsManager* ads = AdsManager::instance;
    if (ads && ads->IsVideoRewardedLoaded()) {
        ads->ShowVideoRewarded();
    } else if (ads && ads->IsDisplayVideoLoaded()) {
        ads->ShowDisplayRewardeVideoAd();
    } else if (WatchVideoWindow) {
        if (Element* watch = findBelow(*WatchVideoWindow, "btnWatchVideo"))
            if (auto* button = watch->getComponent<glamora::Button>()) button->setInteractable(false);
    }
}

void Wheel::CloseWatchWidow() {
    playButtonClick();
    if (BtnSpin) BtnSpin->setSprite(BtnOff);
    if (WatchVideoWindow) WatchVideoWindow->setActive(false);
}

void Wheel::Click_SpinnerBack(Element* panel) {
    playButtonClick();
    if (GemsParticle) GemsParticle->setActive(false);
    if (panel) panel->setActive(false);
}

// ---- a spin ----

void Wheel::startSpin() {
    if (m_spinning) {
        Log::info("Wheel: a rewarded video completed during a spin; the spin goes on");
        return;
    }
    m_spinning = true;
    if (WatchVideoWindow) WatchVideoWindow->setActive(false);
    IsStop = false;
    setPinTrigger(true);
    float speedUp = glamora::Random::range(kShortestSpeedUp, std::max(kShortestSpeedUp, duration));
    Tweens::value(
        element(), [this] { return speed; }, [this](float v) { speed = v; }, MaxSpeed, speedUp)
        .setEase(glamora::Ease::Linear)
        .onComplete([this] { slowDown(); });
}

void Wheel::slowDown() {
    Tweens::value(
        element(), [this] { return speed; }, [this](float v) { speed = v; }, 0, duration)
        .setEase(glamora::Ease::Linear)
        .onComplete([this] { stopAndReward(); });
}

void Wheel::stopAndReward() {
    m_spinning = false;
    IsStop = true;
    if (wheel) wheel->setRotation(m_stepRotation);
    if (BtnSpin) BtnSpin->setSprite(BtnOff);
    setPinTrigger(false);

    auto amount = touchedAmount();
    if (!amount) {
        rewaredGems = 0;
        return;
    }
    rewaredGems = *amount;

    if (wheel) {
        Element& turning = *wheel;
        Tweens::scale(turning, {1.1f, 1.1f, 1.1f}, 0.2f).onComplete([&turning] {
            Tweens::scale(turning, {1, 1, 1}, 0.2f);
        });
    }
    if (GemsParticle) {
        GemsParticle->setActive(false);
        GemsParticle->setActive(true);
    }
    if (Gems) {
        Element& counter = *Gems;
        Tweens::scale(counter, {1.07f, 1.07f, 1.07f}, 0.1f).onComplete([&counter] {
            Tweens::scale(counter, {1, 1, 1}, 0.1f);
            if (SoundManager::_instance) SoundManager::_instance->Play_CoinsCollect(1);
        });
    }
    GameConstants::UpdateGems(rewaredGems);
    showBalance();
}

std::optional<std::int32_t> Wheel::touchedAmount() const {
    auto* pin = Pin ? Pin->getComponent<::Pin>() : nullptr;
    glamora::Collider* segment = pin ? pin->collider2D.get() : nullptr;
    if (!segment) {
        Log::warning("Wheel: the wheel stopped before the pin touched a segment; no gems this spin");
        return std::nullopt;
    }
    Element* label = segment->element().find("Gems");
    auto* text = label ? label->getComponent<glamora::Text>() : nullptr;
    if (!text) {
        Log::warning("Wheel: segment " + segment->element().name() + " has no \"Gems\" text; no gems this spin");
        return std::nullopt;
    }
    const std::string& written = text->text();
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
    if (written.empty() || error != std::errc{} || end != written.data() + written.size()) {
        Log::warning("Wheel: segment " + segment->element().name() + " reads \"" + written +
                     "\", not a whole number; no gems this spin");
        return std::nullopt;
    }
    return value;
}

void Wheel::setPinTrigger(bool enabled) {
    if (auto* trigger = Pin ? Pin->getComponent<glamora::Collider>() : nullptr) trigger->setEnabled(enabled);
}

void Wheel::showBalance() {
    Element* label = Gems ? Gems->find("Text") : nullptr;
    if (auto* text = label ? label->getComponent<glamora::Text>() : nullptr)
        text->setText(std::to_string(GameConstants::GetTotalGems()));
}
