#pragma once
// The lock badge of one wardrobe button. At creation it turns the layout's category prefix into the item's
// catalogue name (prefix "_" its position among its siblings) and copies the item's lock, score and price from the
// event's catalogue. Each time the button shows, it reads the stored unlock of this event's item — key
// "<SelectedEvents>_<ItemName>", "HAS_BUYED" for good or the end of a video unlock (UnlockTime's fixed text) — and
// shows the padlock overlay "LockContainer" (children "icon" and "time") for a locked item, the countdown for a
// running video unlock, nothing for a free or bought one. The countdown runs once a second while the button is
// shown; an unlock that has run out locks the item again (the entry stays stored).
//
// The button also shows how well the item suits this event, as one to three stars from its score (the child
// "stars" with "1", "2" and "3"): one for a single point, two for two or three, three for four and more.
//
// An item name the catalogue does not have is free, scores 0 and costs 0 (logged).
#include <string>

#include "platform/scene.h"

namespace glamora {
class Image;
class Text;
}  // namespace glamora

class ItemInfo : public glamora::Behaviour {
    GLAMORA_COMPONENT(ItemInfo)
public:
    static constexpr const char* kHasBuyed = "HAS_BUYED";
    static constexpr int kVideoUnlockSeconds = 15 * 60;

    // ---- layout fields ----
    std::string ItemName;  // the category prefix in the layout; the catalogue name from creation on
    bool isLock = false;
    int RequiredGems = 0;
    int Score = 0;
    glamora::Image* LockContainer = nullptr;  // found at run time: the child "LockContainer"
    glamora::Text* txt_timer = nullptr;       // found at run time: "LockContainer/time"
    int index = 0;

    // The stars a score earns on the button: 1 to 3.
    static int starsFor(int score);

    // The preference key of this item's unlock for the event being played.
    std::string unlockKey() const;
    // Whether an item of the event being played is locked now, as its badge would say: the catalogue's lock (an
    // item the catalogue lacks is free) unless it was bought or its video unlock has not run out.
    static bool lockedNow(const std::string& itemName);

    // The video unlock: 15 minutes from now, saved, then counted down on the button (an item bought meanwhile
    // stays bought). UnlockByVideo gives whether it was saved: one that was not shows nothing.
    void UnlockForNext24Hour();
    bool UnlockByVideo();
    // Shows the gem unlock, for good, once the purchase that stores it ("HAS_BUYED") is saved.
    void OnBuyedThroughGems();
    // The button celebrates the unlock the player just made (Effects::Celebrate, its padlock going), after the
    // given seconds (the buy window out of the way first).
    void CelebrateUnlock(float after);

    void describe(glamora::Reflection& r) override;
    // Creation: the catalogue name and the catalogue's lock, price and score.
    void awake() override;
    // Shown: the stored unlock decides the overlay; a running video unlock restarts its countdown.
    void onEnable() override;

private:
    glamora::Sequence countdown();
    void startCountdown();
    void showOverlay(bool shown);
    void showIcon(bool shown);
    void showStars();

    glamora::SequenceId m_countdown;
};
