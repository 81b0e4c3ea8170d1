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
#include "sound/SoundManager.h"
#include "widgets/GemCounter.h"
#include "state/GameConstants.h"

using glamora::Element;
using glamora::Log;
using glamora::Tweens;

namespace {

constexpr float kShortestSpeedUp = 3;
// The win's gem flight: how many gems, how far apart they leave, how long each flies, and how big each is.
constexpr int kFlyingGems = 6;
constexpr float kGemSpacing = 0.08f;
constexpr float kGemFlight = 0.6f;
constexpr float kGemSize = 90;

// The element of that name anywhere below root (itself included); nullptr when there is none.
Element* findBelow(Element& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Element* found = findBelow(*child, name)) return found;
    return nullptr;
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
    r.field("FlyingGem", &Wheel::FlyingGem);
    r.operation("OnPointerClick", &Wheel::OnPointerClick);
    r.operation("ClickOnWatchVideo", &Wheel::ClickOnWatchVideo);
    r.operation("CloseWatchWidow", &Wheel::CloseWatchWidow);
    r.operation("Click_SpinnerBack", &Wheel::Click_SpinnerBack);
}

void Wheel::start() {
    attachToAds();
    wheel = &element();
    // Turning continues from the angle the layout gave the wheel; a zero start would make it jump
    // on the first step.
    m_stepRotation = wheel->rotation();
}

void Wheel::attachToAds() {
    // The facade starts 2 s after the main menu; a wheel opened before that listens from its next spin button press.
    if (m_attached || !AdsManager::instance) return;
    AdsManager::instance->OnRewardedVideoLoadedSuccfully.connect(*this, [this] { startSpin(); });
    m_attached = true;
}

void Wheel::fixedUpdate(float dt) {
    if (IsStop) return;
    // speed is an angle per second: at speed 300, a step of 0.02 s adds 6.
    m_stepRotation += speed * dt;
    wheel->setRotation(m_stepRotation);
}

void Wheel::update(float) {
    // Drawn between physics steps where the turn has got to by now, so a fast wheel turns smoothly at any frame
    // rate; the next step puts the element back where the pin's contacts are tested.
    if (IsStop) return;
    // The remainder is the time since the last physics step. At speed 300 and 0.01 s past the
    // step, the wheel is drawn 3 ahead. That lead is not added to m_stepRotation, so it cannot
    // build up from frame to frame.
    double sinceStep = std::fmod(glamora::Engine::get().time(), double(glamora::Engine::kFixedStep));
    wheel->setRotation(m_stepRotation + speed * static_cast<float>(sinceStep));
}

// The button's sprite is itself the state: BtnOn from the press until the window is closed or the
// wheel has stopped. If BtnOn has no picture this is false, and presses are not held back.
bool Wheel::cycleUnderWay() const {
    return BtnOn && BtnSpin->sprite() == BtnOn;
}

// ---- the watch-video window ----

void Wheel::OnPointerClick(Element* watchButton) {
    if (cycleUnderWay()) return;
    attachToAds();
    BtnSpin->setSprite(BtnOn);
    WatchVideoWindow->setActive(true);
    AdsManager* ads = AdsManager::instance;
    bool available = ads && (ads->IsVideoRewardedLoaded() || ads->IsDisplayVideoLoaded());
    // Set in both directions, so a button disabled on an earlier press becomes usable again once a
    // video is there.
    if (auto* button = watchButton ? watchButton->getComponent<glamora::Button>() : nullptr)
        button->setInteractable(available);
}

// Asks again what is loaded, since that may have changed while the window was open. A rewarded
// video goes first and the display video is the substitute; with neither, the button is disabled
// and the window stays open.
void Wheel::ClickOnWatchVideo() {
    AdsManager* ads = AdsManager::instance;
    if (ads && ads->IsVideoRewardedLoaded()) {
        ads->ShowVideoRewarded();
    } else if (ads && ads->IsDisplayVideoLoaded()) {
        ads->ShowDisplayRewardeVideoAd();
    } else if (Element* watch = findBelow(*WatchVideoWindow, "btnWatchVideo")) {
        if (auto* button = watch->getComponent<glamora::Button>()) button->setInteractable(false);
    }
}

void Wheel::CloseWatchWidow() {
    SoundManager::playClick();
    // Putting BtnOff back ends the cycle; otherwise OnPointerClick would go on ignoring presses.
    BtnSpin->setSprite(BtnOff);
    WatchVideoWindow->setActive(false);
}

void Wheel::Click_SpinnerBack(Element* panel) {
    SoundManager::playClick();
    GemsParticle->setActive(false);
    if (panel) panel->setActive(false);
}

// ---- a spin ----

void Wheel::startSpin() {
    if (m_spinning) {
        Log::info("Wheel: a rewarded video completed during a spin; the spin goes on");
        return;
    }
    // Set before the sequence starts, so a second signal is turned away from the first moment of
    // the spin.
    m_spinning = true;
    // Like the tweens that drive it, the spin goes on while the panel is closed and opened again.
    startSequence(Spin(), glamora::SequenceLife::UntilDestroyed);
}

glamora::Sequence Wheel::Spin() {
    WatchVideoWindow->setActive(false);
    IsStop = false;
    setPinTrigger(true);
    float speedUp = glamora::Random::range(kShortestSpeedUp, std::max(kShortestSpeedUp, duration));
    auto& faster = Tweens::value(
                       element(), [this] { return speed; }, [this](float v) { speed = v; }, MaxSpeed, speedUp)
                       .setEase(glamora::Ease::Linear);
    co_await faster;
    auto& slower = Tweens::value(
                       element(), [this] { return speed; }, [this](float v) { speed = v; }, 0, duration)
                       .setEase(glamora::Ease::Linear);
    co_await slower;

    m_spinning = false;
    IsStop = true;
    wheel->setRotation(m_stepRotation);
    BtnSpin->setSprite(BtnOff);
    setPinTrigger(false);
    auto amount = touchedAmount();
    rewaredGems = amount.value_or(0);
    if (!amount) co_return;

    // The balance is read and the reward added in one save, so a purchase by another game in between is kept. A
    // reward that is not saved is not shown (the save notice says why).
    if (!GameConstants::GrantGems(rewaredGems)) {
        GemCounter::showChanges();
        co_return;
    }
    GemsParticle->setActive(false);
    GemsParticle->setActive(true);
    GemCounter::showChanges();
    flyGems();
    // The wheel and the counter swell and settle; the coins sound as the counter is at its largest.
    auto wheelPulse = Pulse(wheel, 1.1f, 0.2f, false);
    auto counterPulse = Pulse(Gems, 1.07f, 0.1f, true);
    auto pulses = glamora::waitAll(std::move(wheelPulse), std::move(counterPulse));
    co_await pulses;
}

glamora::Sequence Wheel::Pulse(glamora::Handle<Element> target, float size, float seconds, bool coins) {
    co_await Tweens::scale(*target, {size, size, size}, seconds).setReturns();
    auto& settle = Tweens::scale(*target, {1, 1, 1}, seconds);
    if (coins) SoundManager::play(&SoundManager::Play_CoinsCollect);
    co_await settle;
}

std::optional<std::int32_t> Wheel::touchedAmount() const {
    // The leading :: is needed because the member Pin hides the class of the same name.
    auto* pin = Pin->getComponent<::Pin>();
    // The pin keeps its last contact between spins, so a wheel that comes to rest without a new
    // touch still pays the segment touched last.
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
    // The whole text has to be the number: "50" gives 50, while "50 gems", " 50" and "+50" are
    // refused, as is a value beyond 32 bits.
    if (written.empty() || error != std::errc{} || end != written.data() + written.size()) {
        Log::warning("Wheel: segment " + segment->element().name() + " reads \"" + written +
                     "\", not a whole number; no gems this spin");
        return std::nullopt;
    }
    return value;
}

void Wheel::flyGems() {
    Element* panel = Gems->parent();
    if (!FlyingGem || !panel) return;
    const glamora::Vec2 from = wheel->worldPosition();
    const glamora::Vec2 to = Gems->worldPosition();
    for (int i = 0; i < kFlyingGems; ++i) {
        Element& gem = panel->createChild("FlyingGem");
        gem.setSize({kGemSize, kGemSize});
        auto& image = gem.addComponent<glamora::Image>();
        image.setSprite(FlyingGem);
        image.setPreserveAspect(true);
        image.setRaycastTarget(false);
        gem.setWorldPosition(from);
        glamora::Handle<Element> flying(&gem);
        Tweens::move(gem, to, kGemFlight)
            .setEase(glamora::Ease::InQuad)
            .setDelay(kGemSpacing * static_cast<float>(i))
            .onComplete([flying] {
                if (flying) flying->destroy();
            });
    }
}

void Wheel::setPinTrigger(bool enabled) {
    if (auto* trigger = Pin->getComponent<glamora::Collider>()) trigger->setEnabled(enabled);
}

