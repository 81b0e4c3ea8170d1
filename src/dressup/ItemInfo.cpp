/*
 * Keeps the lock state of one wardrobe button in step with the event's catalogue and the stored
 * preferences. Creation settles the item's name and its catalogue values, and each showing then
 * lays the stored unlock over them. While a timed unlock is stored, a sequence rewrites isLock
 * once a second, and the makeup screen reads that field when the button is pressed. Both ways of
 * unlocking end here, in a fresh countdown or in the lasting unlock.
 */
#include "dressup/ItemInfo.h"

#include "dressup/UnlockTime.h"
#include "events/ItemCatalogue.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"
#include "widgets/Effects.h"

void ItemInfo::describe(glamora::Reflection& r) {
    r.field("ItemName", &ItemInfo::ItemName);
    r.field("isLock", &ItemInfo::isLock);
    r.field("RequiredGems", &ItemInfo::RequiredGems);
    r.field("Score", &ItemInfo::Score);
    r.operation("UnlockForNext24Hour", &ItemInfo::UnlockForNext24Hour);
    r.operation("OnBuyedThroughGems", &ItemInfo::OnBuyedThroughGems);
}

// Only meaningful after awake has put the position into ItemName. With no event selected the key
// begins with the underscore.
std::string ItemInfo::unlockKey() const {
    return GameConstants::SelectedEvents.value_or("") + "_" + ItemName;
}

bool ItemInfo::lockedNow(const std::string& itemName) {
    const ItemData* item = ItemCatalogue::Find(itemName);
    if (!item || !item->IsLock) return false;
    std::string key = GameConstants::SelectedEvents.value_or("") + "_" + itemName;
    if (!Prefs::hasKey(key)) return true;
    std::string stored = Prefs::getString(key);
    if (stored == kHasBuyed) return false;
    std::optional<UnlockTime::TimePoint> end = UnlockTime::parse(stored);
    // An end equal to the present moment counts as run out, just as in countdown(), so badge and
    // query agree on the last instant. Text that does not parse counts as locked.
    return !end || *end <= UnlockTime::now();
}

// Must run once per badge, since a second run would append another position. The sibling index has
// to be final by now, because it picks the catalogue entry.
void ItemInfo::awake() {
    index = element().siblingIndex();
    ItemName = ItemName + "_" + std::to_string(index);
    if (const ItemData* item = ItemCatalogue::Find(ItemName)) {
        Score = item->score;
        RequiredGems = item->requiredGems;
        isLock = item->IsLock;
    } else {
        // The catalogue should list every item the screen can show; one it lacks is worn for free and scores 0.
        glamora::Log::warning("ItemInfo: " + ItemName + " is not in the catalogue; it is free and scores 0");
        Score = 0;
        RequiredGems = 0;
        isLock = false;
    }
    showStars();
}

// A score of 0 or below still earns one star.
int ItemInfo::starsFor(int score) {
    return score >= 4 ? 3 : score >= 2 ? 2 : 1;
}

void ItemInfo::showStars() {
    glamora::Element* stars = element().find("stars");
    if (!stars) return;
    int shown = starsFor(Score);
    for (int n = 1; n <= 3; ++n)
        if (glamora::Element* star = stars->find(std::to_string(n))) star->setActive(n <= shown);
}

void ItemInfo::onEnable() {
    glamora::Element* overlay = element().find("LockContainer");
    LockContainer = overlay ? overlay->getComponent<glamora::Image>() : nullptr;
    glamora::Element* time = overlay ? overlay->find("time") : nullptr;
    txt_timer = time ? time->getComponent<glamora::Text>() : nullptr;

    // A locked item without a stored entry leaves this method with its overlay as the layout has
    // it.
    if (!isLock) showOverlay(false);
    std::string key = unlockKey();
    if (!Prefs::hasKey(key)) return;
    if (Prefs::getString(key) == kHasBuyed) {
        showOverlay(false);
        isLock = false;
        // No countdown may start for a bought item: it would read the bought mark as an end time,
        // fail, and lock the item again.
        return;
    }
    // This is the look of a running unlock. If the end has already passed, the countdown's first
    // pass brings the padlock back.
    showOverlay(true);
    showIcon(false);
    startCountdown();
}

void ItemInfo::UnlockForNext24Hour() {
    UnlockByVideo();
}

bool ItemInfo::UnlockByVideo() {
    std::string key = unlockKey();
    bool bought = false;
    {
        // Read and written in one save: an item bought meanwhile (by another game on the folder) stays bought.
        Prefs::Transaction unlock;
        bought = Prefs::getString(key) == kHasBuyed;
        if (!bought)
            Prefs::setString(key, UnlockTime::format(UnlockTime::now() + std::chrono::seconds(kVideoUnlockSeconds)));
        // A failed save leaves before the badge is touched, so the button keeps its former look.
        if (!unlock.commit()) return false;
    }
    if (bought) {
        OnBuyedThroughGems();
        return true;
    }
    showIcon(false);
    showOverlay(true);
    startCountdown();
    return true;
}

// Stores nothing itself. The countdown has to stop first, or its next pass could set isLock again.
void ItemInfo::OnBuyedThroughGems() {
    stopSequence(m_countdown);
    m_countdown = {};
    isLock = false;
    showOverlay(false);
}

void ItemInfo::CelebrateUnlock(float after) {
    invoke(after, [this] {
        glamora::Element* overlay = element().find("LockContainer");
        Effects::Celebrate(element(), overlay ? overlay->find("icon") : nullptr);
    });
}

// Stopping the earlier sequence keeps one countdown per badge when the button is shown again or
// unlocked anew.
void ItemInfo::startCountdown() {
    stopSequence(m_countdown);
    m_countdown = startSequence(countdown());
}

glamora::Sequence ItemInfo::countdown() {
    // The key is taken once, so the countdown stays with the event it began under.
    std::string key = unlockKey();
    while (true) {
        // An end time that does not read back counts as run out.
        std::optional<UnlockTime::TimePoint> end = UnlockTime::parse(Prefs::getString(key));
        UnlockTime::TimePoint now = UnlockTime::now();
        if (end && *end > now) {
            // The cast drops fractions: with 59.9 seconds left, the text is made from 59.
            if (txt_timer)
                txt_timer->setText(UnlockTime::countdown(std::chrono::duration_cast<std::chrono::seconds>(*end - now)));
            isLock = false;
        } else {
            isLock = true;
            if (txt_timer) txt_timer->setText("");
            showOverlay(true);
            showIcon(true);
        }
        // A run-out entry is still stored, so the loop keeps polling and picks up a later end
        // time. It ends once the entry is gone.
        if (!Prefs::hasKey(key)) co_return;
        auto wait = glamora::seconds(1.0f);
        co_await wait;
    }
}

// Does nothing until onEnable has found the overlay image.
void ItemInfo::showOverlay(bool shown) {
    if (LockContainer) LockContainer->element().setActive(shown);
}

void ItemInfo::showIcon(bool shown) {
    if (!LockContainer) return;
    if (glamora::Element* icon = LockContainer->element().find("icon")) icon->setActive(shown);
}
