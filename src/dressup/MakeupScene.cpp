/*
 * Runs the dress-up screen: it fills the item grids, dresses the player's figure and mirrors some
 * categories onto the opponent. A pressed item passes through Show to ShowItemOnCharacter, which
 * either puts it on or, if its badge is locked, opens the buy window. A purchase or rewarded video
 * unlocks the badge of selectedButton and presses that button again, so the item goes on by the
 * same path. What is worn is recorded only in the images, by their active state and element name,
 * and outfit() reads it back from there. dressIn applies a whole outfit without buttons or locks.
 * The remaining methods slide panels and zoom the figure.
 */
#include "dressup/MakeupScene.h"

#include "ads/AdsManager.h"
#include "dressup/ItemInfo.h"
#include "dressup/Opponent_Character.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/tween.h"
#include "loading/LoadingScene.h"
#include "sound/SoundManager.h"
#include "widgets/GemCounter.h"
#include "state/GameConstants.h"
#include "state/MatchState.h"
#include "state/Prefs.h"
#include "state/SkinTone.h"

using glamora::Ease;
using glamora::Element;
using glamora::Tweens;

namespace {
constexpr const char* kMainScene = "MainScene";
constexpr const char* kLoadingScene = "LoadingScene";
// Item buttons in a category's grid: two rows, filled column by column after the take-off button in cell 0.
constexpr int kGridRows = 2;
constexpr float kCellWidth = 196;
constexpr float kCellHeight = 196;

// Accepts null, as a category may have no image on a figure.
void setShown(glamora::Image* image, bool shown) {
    if (image) image->element().setActive(shown);
}
}  // namespace

void MakeupScene::describe(glamora::Reflection& r) {
    using M = MakeupScene;
    r.field("opponent_Character", &M::opponent_Character);
    // Each table entry registers its own picture field and, if it has a handler, its press
    // operation, so a category added to the table needs no further line here.
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        // The category's enum value is the index into images, m_lists, m_pictures and m_built
        // alike. The lambdas capture it by value because they outlive this loop.
        auto at = static_cast<std::size_t>(info.category);
        r.addField({info.image,
                    [at](glamora::Object& self, const glamora::LayoutValue& value, glamora::LayoutContext& context) {
                        return glamora::fieldread::readAny(value, context, static_cast<M&>(self).images[at]);
                    },
                    [at](glamora::Object& self, std::vector<Element*>& out) {
                        return glamora::fieldread::referencesOf(static_cast<M&>(self).images[at], out);
                    }});
        // A category without a handler cannot be pressed. It also gets no grid and is passed over
        // by outfit() and dressIn().
        if (!info.handler) continue;
        Category category = info.category;
        r.addOperation({info.handler, glamora::ArgKind::Int,
                        [category](glamora::Object& self, const glamora::OperationArg& arg) {
                            // std::get throws on another type, so this relies on the operation
                            // being declared with an Int argument.
                            static_cast<M&>(self).Show(category, std::get<int>(arg));
                        }});
    }
    r.optionalField("selectedButton", &M::selectedButton);
    r.field("BtnPreview", &M::BtnPreview);
    r.field("BuyWindow", &M::BuyWindow);
    r.field("GridContainer", &M::GridContainer);
    r.field("ScrollInPos", &M::ScrollInPos);
    r.field("ScrollOutPos", &M::ScrollOutPos);
    r.field("txt_gems", &M::txt_gems);
    r.field("ScrollContainer", &M::ScrollContainer);
    r.field("GridOutPos", &M::GridOutPos);
    r.field("GridInPos", &M::GridInPos);
    r.field("DressupGrid", &M::DressupGrid);
    r.field("MakeupGrid", &M::MakeupGrid);
    r.field("Character", &M::Character);
    r.field("btnDressup", &M::btnDressup);
    r.field("btnMakeup", &M::btnMakeup);
    r.field("ActiveScrollview", &M::ActiveScrollview);
    r.field("AllGridButtons", &M::AllGridButtons);
    r.field("HomeBack", &M::HomeBack);
    r.field("Gems", &M::Gems);
    r.field("BtnPreviewBack", &M::BtnPreviewBack);
    r.field("BtnSubmit", &M::BtnSubmit);
    r.field("PreviewInPos", &M::PreviewInPos);
    r.field("PreviewOutPos", &M::PreviewOutPos);
    r.field("GemsInPos", &M::GemsInPos);
    r.field("GemsOutPos", &M::GemsOutPos);

    r.operation("ShowBuyWindow", &M::ShowBuyWindow);
    r.operation("HideBuyWindow", &M::HideBuyWindow);
    r.operation("ClickOnGemsToUnlock", &M::ClickOnGemsToUnlock);
    r.operation("ClickOnWatchVideo", &M::ClickOnWatchVideo);
    r.operation("SwitchSideGrid", &M::SwitchSideGrid);
    r.operation("SwitchScroll", &M::SwitchScroll);
    r.operation("ShowScrollView", &M::ShowScrollView);
    r.operation("ShowScrollContainer", &M::ShowScrollContainer);
    r.operation("Character_ZoomInOut", &M::Character_ZoomInOut);
    r.operation("Click_Preview", &M::Click_Preview);
    r.operation("Click_PreviewBack", &M::Click_PreviewBack);
    r.operation("Click_ZoomIn_PointerDown", &M::Click_ZoomIn_PointerDown);
    r.operation("Click_ZoomOut", &M::Click_ZoomOut);
    r.operation("Click_PointerUp", &M::Click_PointerUp);
    r.operation("Click_Home", &M::Click_Home);
}

// ---- start ----

void MakeupScene::awake() {
    const std::string& sceneName = element().scene()->name();
    auto wardrobe = Wardrobe::picturesOf(sceneName);
    if (!wardrobe) return;  // logged: the screen opens with empty grids
    // Kept for later, since a grid is built from these only when its list is first shown.
    m_pictures = *wardrobe;
    // Her doll has the skin tone of her avatar; the lids she blinks with are drawn in it.
    const int tone = SkinTone::player();
    if (Element* doll = Character ? Character->find("Doll") : nullptr) SkinTone::dress(*doll, tone);
    for (const CategoryInfo& info : Wardrobe::kCategories)
        m_lists[static_cast<std::size_t>(info.category)] =
            Wardrobe::loadList(m_pictures[static_cast<std::size_t>(info.category)], info, tone);
    if (opponent_Character) {
        // The opponent has the skin tone of the avatar the versus screen drew for her; she chooses from the same
        // pictures, only her lids are drawn in her tone.
        const int theirTone = SkinTone::ofAvatar(MatchState::levelInfo.SelectedOpponent + 1);
        if (Element* hers = opponent_Character->element().find("Doll")) SkinTone::dress(*hers, theirTone);
        // A copy, so replacing the lids below leaves the player's own list as it was.
        PictureLists theirs = m_lists;
        auto closed = static_cast<std::size_t>(Category::CloseEyes);
        theirs[closed] = Wardrobe::loadList(m_pictures[closed], Wardrobe::info(Category::CloseEyes), theirTone);
        // The lists must be handed over before updateCloseEyes runs below, because it leaves her
        // lids alone while her list is empty.
        opponent_Character->setLists(theirs);
    }
    updateCloseEyes(-1, false);  // bare lids, each figure's in her own tone
    // The other lists get their buttons when they are first shown, so that opening the screen builds one grid.
    buildItemGrid(ActiveScrollview);
}

// Finds the category by the scroll's name, "Scroll_" plus its prefix, and builds its grid at most
// once. A scroll that matches no category is left as it is, so callers may pass any list.
void MakeupScene::buildItemGrid(Element* scroll) {
    if (!scroll) return;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        auto at = static_cast<std::size_t>(info.category);
        if (!info.handler || m_built[at] || scroll->name() != std::string("Scroll_") + info.prefix) continue;
        // Marked before building, so a missing grid is logged once and not tried again at each
        // showing.
        m_built[at] = true;
        buildItemGrid(info, m_pictures[at]);
    }
}

Element* MakeupScene::gridOf(const CategoryInfo& info) const {
    return ScrollContainer->find(std::string("Scroll_") + info.prefix + "/Viewport/Content");
}

// Item n is child n of the grid, because the take-off button is child 0. Gives null for n below 1,
// which covers the take-off index -1.
glamora::Button* MakeupScene::itemButton(Category category, int n) const {
    Element* grid = gridOf(Wardrobe::info(category));
    Element* button = grid && n >= 1 ? grid->child(static_cast<std::size_t>(n)) : nullptr;
    return button ? button->getComponent<glamora::Button>() : nullptr;
}

// Fills one grid with a button for each picture. The button's name, its badge's catalogue name and
// the number passed to the handler must all come out as the same n, since later lookups go by any
// of the three.
void MakeupScene::buildItemGrid(const CategoryInfo& info, const Wardrobe::Pictures& pictures) {
    Element* grid = gridOf(info);
    if (!grid) {
        glamora::Log::error(std::string("MakeupScene: no item grid Scroll_") + info.prefix + "/Viewport/Content");
        return;
    }
    auto& sprites = glamora::Engine::get().sprites();
    auto& loader = glamora::Engine::get().scenes().loader();

    // The badges take their names from their positions when they wake, which they do when the grid first shows;
    // the grid stays inactive while it is filled so that every badge wakes with its prefix in place.
    bool wasActive = grid->activeSelf();
    // From here to the end of the loop no badge may wake, as awake would add the position to a
    // prefix that is not set yet.
    grid->setActive(false);
    for (int n = 1; n <= pictures.count; ++n) {
        Element* button = loader.instantiate(kItemButtonPrefab, *grid);
        if (!button) return;  // logged by the loader
        button->setName(std::string(info.prefix) + "_" + std::to_string(n));
        // Integer division gives the column and the remainder the row. Item 1 lands in column 0,
        // row 1, at (0, -196); item 2 in column 1, row 0, at (196, 0); item 3 below it at (196,
        // -196).
        button->setAnchoredPosition({(n / kGridRows) * kCellWidth, -(n % kGridRows) * kCellHeight});
        if (Element* thumb = button->find("thumb"))
            if (auto* image = thumb->getComponent<glamora::Image>())
                image->setSprite(sprites.find(Wardrobe::thumbnailName(pictures, info, n)));
        // Only the prefix is set. The badge adds its sibling index when it wakes, which matches n
        // as long as the take-off button is the one child ahead of the items.
        if (auto* badge = button->getComponent<ItemInfo>()) badge->ItemName = info.prefix;
        button->getComponent<glamora::Button>()->onClick().bind(*this, info.handler, n);
    }
    // Rounds up over the items plus the take-off cell. Eight pictures make 9 cells, (8 + 1 + 1) /
    // 2 = 5 columns, and a content width of 5 * 196 = 980.
    int columns = (pictures.count + 1 + kGridRows - 1) / kGridRows;
    grid->setSizeDelta({columns * kCellWidth, grid->sizeDelta().y});
    grid->setActive(wasActive);
}

// The reward is listened for from the start, because it arrives by signal some time after
// ClickOnWatchVideo has returned.
void MakeupScene::start() {
    startSequence(Blink());
    if (AdsManager* ads = AdsManager::instance)
        ads->OnRewardedVideoLoadedSuccfully.connect(*this, [this] { onRewardedVideo(); });
}

// Only switches the lids' image on and off. Which lids it shows is set separately by
// updateCloseEyes, so the two can run in any order.
glamora::Sequence MakeupScene::Blink() {
    while (true) {
        setShown(image(Category::CloseEyes), true);
        auto shut = glamora::seconds(kBlinkShutSeconds);
        co_await shut;
        setShown(image(Category::CloseEyes), false);
        auto open = glamora::seconds(kBlinkOpenSeconds);
        co_await open;
    }
}

// ---- wardrobe ----

void MakeupScene::Show(Category category, int index) {
    const CategoryInfo& info = Wardrobe::info(category);
    // Conflicting categories are hidden before the new item goes on.
    takeOffExcluded(info);
    // An index of -1 is the take-off button, which has no item button to select.
    glamora::Button* pressed = index == -1 ? nullptr : itemButton(category, index);
    // This also moves selectedButton to the pressed item, so it must come before the eye shade
    // step below, which reads the lock from there.
    ShowItemOnCharacter(index, list(category), image(category), pressed);
    // The opponent receives the item's name only when the item is unlocked. An empty name stands
    // for a take-off, a locked item or a button without a badge.
    if (info.mirrored && opponent_Character) {
        ItemInfo* badge = badgeOf(pressed);
        opponent_Character->ShowItemOn_Opponent(index, opponent_Character->list(category),
                                                opponent_Character->image(category),
                                                badge && !badge->isLock ? badge->ItemName : std::string());
    }
    if (category == Category::EyeShades) {
        ItemInfo* badge = badgeOf(selectedButton);
        updateCloseEyes(index, badge && badge->isLock);
    }
    // Raised after a take-off and after a locked item too, so it does not prove that a new item is
    // worn.
    OnDressed.raise();
}

// Hides the images of the categories this one excludes, with a separate set for the opponent. The
// hidden image keeps its name, so outfit() has to look at the active state as well.
void MakeupScene::takeOffExcluded(const CategoryInfo& info) {
    for (const CategoryInfo& other : Wardrobe::kCategories) {
        if (contains(info.takesOff, other.category)) setShown(image(other.category), false);
        if (contains(info.takesOffOpponent, other.category) && opponent_Character)
            setShown(opponent_Character->image(other.category), false);
    }
}

// Puts on item n without a button: no lock is checked, selectedButton stays, and OnDressed is left
// to the caller.
void MakeupScene::putOn(Category category, int n) {
    const CategoryInfo& info = Wardrobe::info(category);
    const auto& pictures = list(category);
    glamora::Image* img = image(category);
    // Items count from 1 and the list from 0, so n may run from 1 up to and including the list's
    // size.
    if (!img || n < 1 || static_cast<std::size_t>(n) > pictures.size()) {
        glamora::Log::error("MakeupScene: item " + std::to_string(n) + " is not in the list of " + info.prefix);
        return;
    }
    takeOffExcluded(info);
    std::string name = std::string(info.prefix) + "_" + std::to_string(n);
    // The element's name is the record of the worn item, which outfit() parses back into category
    // and number.
    img->element().setName(name);
    img->element().setActive(true);
    img->setSprite(pictures[static_cast<std::size_t>(n - 1)]);
    if (BtnPreview) BtnPreview->setInteractable(true);
    if (info.mirrored && opponent_Character)
        opponent_Character->ShowItemOn_Opponent(n, opponent_Character->list(category),
                                                opponent_Character->image(category), name);
    if (category == Category::EyeShades) updateCloseEyes(n, false);
}

// Rebuilds the outfit from the images on each call, so nothing has to be kept in step with
// presses, exclusions or dressIn.
Outfit MakeupScene::outfit() const {
    Outfit worn;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        glamora::Image* img = image(info.category);
        if (!info.handler || !img || !img->element().activeSelf()) continue;
        auto item = Outfit::itemOf(img->element().name());
        // A name that does not read as an item of this very category is left out, even though the
        // image is showing.
        if (item && item->first == info.category) worn.set(info.category, item->second);
    }
    return worn;
}

// Changes the figure to the target outfit in two passes, first taking off what the target lacks,
// then putting on what differs. Categories in keep are neither taken off nor put on directly.
void MakeupScene::dressIn(const Outfit& target, CategorySet keep) {
    // A snapshot from before any change. Both passes compare against it, so items already right
    // are not put on again.
    Outfit now = outfit();
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        if (!info.handler || contains(keep, info.category) || !now.wears(info.category) || target.wears(info.category))
            continue;
        setShown(image(info.category), false);
        if (info.mirrored && opponent_Character)
            opponent_Character->ShowItemOn_Opponent(-1, opponent_Character->list(info.category),
                                                    opponent_Character->image(info.category), {});
        if (info.category == Category::EyeShades) updateCloseEyes(-1, false);
    }
    // An item goes on once everything that would take it off is on.
    CategorySet pending = 0;
    for (const CategoryInfo& info : Wardrobe::kCategories)
        if (info.handler && !contains(keep, info.category) && target.wears(info.category) &&
            target.item(info.category) != now.item(info.category))
            pending |= categories({info.category});
    // Each round removes exactly one category from pending, so the loop ends even if categories
    // exclude each other.
    while (pending) {
        const CategoryInfo* next = nullptr;
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            if (!contains(pending, info.category)) continue;
            // Blocked means that another waiting category would take this one off. If A takes off
            // B and both wait, A goes first and B after it; the other way round, B would end up
            // hidden.
            bool blocked = false;
            for (const CategoryInfo& other : Wardrobe::kCategories)
                if (other.category != info.category && contains(pending, other.category) &&
                    contains(other.takesOff, info.category))
                    blocked = true;
            // The first waiting category is held as a fallback and replaced by the first unblocked
            // one. The fallback is used only when all are blocked, as when two take each other
            // off.
            if (!blocked || !next) next = &info;
            if (!blocked) break;
        }
        pending &= ~categories({next->category});
        putOn(next->category, target.item(next->category));
    }
    updateHighlight();
    // Raised once for the whole change, after the highlight is right, since putOn does not raise
    // it.
    OnDressed.raise();
}

// The selected button stays selected, but its frame shows only while its item is really worn. This
// works because item buttons are named prefix and number, which Outfit::itemOf can read.
void MakeupScene::updateHighlight() {
    if (!selectedButton) return;
    auto selected = Outfit::itemOf(selectedButton->element().name());
    setSelectorShown(selectedButton->element(), selected && outfit().item(selected->first) == selected->second);
}

// Handles a press for the player's figure, with three outcomes: the image is hidden, the buy
// window opens, or the item goes on.
void MakeupScene::ShowItemOnCharacter(int index, const std::vector<glamora::SpriteRef>& Allitems,
                                      glamora::Image* img, glamora::Button* pressed) {
    // Taking off leaves selectedButton and its frame as they were.
    if (index == -1) {
        setShown(img, false);
        return;
    }
    // Checked before the selection moves, so a bad index changes neither the highlight nor the
    // figure.
    if (index < 1 || static_cast<std::size_t>(index) > Allitems.size() || !img) {
        glamora::Log::error("MakeupScene: item " + std::to_string(index) + " is not in the category's list");
        return;
    }
    if (selectedButton) setSelectorShown(selectedButton->element(), false);
    // The selection moves even to a locked item, because the buy window takes its price and the
    // item to unlock from selectedButton.
    selectedButton = pressed;
    ItemInfo* badge = badgeOf(selectedButton);
    // The image is not touched for a locked item, so the figure keeps what this category showed.
    if (badge && badge->isLock) {
        ShowBuyWindow();
        return;
    }
    // The badge's name is the catalogue name, prefix and number, and outfit() later reads it from
    // here.
    if (badge) img->element().setName(badge->ItemName);
    if (selectedButton) setSelectorShown(selectedButton->element(), true);
    img->element().setActive(true);
    img->setSprite(Allitems[static_cast<std::size_t>(index - 1)]);
    if (BtnPreview) BtnPreview->setInteractable(true);
}

// Matches the closed lids to the eye shade. Entry 0 of a lid list is the bare lid and entry n
// belongs to shade n, so unlike the item lists it is indexed without subtracting 1.
void MakeupScene::updateCloseEyes(int index, bool pressedLocked) {
    // A locked shade was not put on, so the lids must stay as they are.
    if (pressedLocked) return;
    const auto& own = list(Category::CloseEyes);
    glamora::Image* ownImage = image(Category::CloseEyes);
    glamora::Image* theirImage = opponent_Character ? opponent_Character->image(Category::CloseEyes) : nullptr;
    const auto* theirs = opponent_Character ? &opponent_Character->list(Category::CloseEyes) : nullptr;
    std::size_t entry = index == -1 ? 0 : static_cast<std::size_t>(index);
    // With no lid picture for this shade, the former one stays.
    if (ownImage && entry < own.size()) ownImage->setSprite(own[entry]);
    if (!theirImage || !theirs || theirs->empty()) return;
    // The opponent's lids are drawn afresh, never the last entry of her list.
    std::size_t drawn = index == -1 || theirs->size() < 2
                            ? 0
                            : static_cast<std::size_t>(glamora::Random::range(0, static_cast<int>(theirs->size()) - 1));
    // For the opponent, index decides only between bare lids and a random draw; her shade number
    // plays no part.
    theirImage->setSprite((*theirs)[drawn]);
}

// Accepts null, so callers can pass selectedButton before anything has been pressed.
ItemInfo* MakeupScene::badgeOf(glamora::Button* button) const {
    return button ? button->element().getComponent<ItemInfo>() : nullptr;
}

void MakeupScene::setSelectorShown(Element& button, bool shown) {
    if (Element* selector = button.find("selector")) selector->setActive(shown);
}

// ---- buy window ----

void MakeupScene::ShowBuyWindow() {
    // Holds off input to the grid container while the window is open. HideBuyWindow must run to
    // lift it again.
    if (auto* group = GridContainer->getComponent<glamora::CanvasGroup>()) group->setInteractable(false);
    if (ItemInfo* badge = badgeOf(selectedButton))
        if (Element* price = BuyWindow->find("GemsButton/requiredGems"))
            if (auto* text = price->getComponent<glamora::Text>()) text->setText(std::to_string(badge->RequiredGems));
    Tweens::move(*BuyWindow, ScrollInPos->worldPosition(), kBuyWindowSeconds);
    AdsManager* ads = AdsManager::instance;
    // Either kind of video will do. This is read once as the window opens, so an ad that loads
    // later does not enable the button until the next opening.
    bool videoReady = ads && (ads->IsDisplayVideoLoaded() || ads->IsVideoRewardedLoaded());
    if (Element* video = BuyWindow->find("videoButton"))
        if (auto* button = video->getComponent<glamora::Button>()) button->setInteractable(videoReady);
}

void MakeupScene::HideBuyWindow() {
    if (auto* group = GridContainer->getComponent<glamora::CanvasGroup>()) group->setInteractable(true);
    Tweens::move(*BuyWindow, ScrollOutPos->worldPosition(), kBuyWindowSeconds).setEase(Ease::InQuad);
}

// Buys the selected item with gems. It depends on selectedButton still being the locked item that
// opened the window.
void MakeupScene::ClickOnGemsToUnlock() {
    SoundManager::playClick();
    ItemInfo* badge = badgeOf(selectedButton);
    if (!badge) return;
    // The gems taken and the unlock they bought are saved together, or neither, with the balance and the unlock
    // read inside the same save. Only a saved purchase shows: a failed one leaves the window open.
    std::string key = badge->unlockKey();
    // The first callback tells SpendGems whether the item is bought already, and the second stores
    // the purchase.
    auto spent = GameConstants::SpendGems(
        badge->RequiredGems, [&] { return Prefs::getString(key) == ItemInfo::kHasBuyed; },
        [&] { Prefs::setString(key, ItemInfo::kHasBuyed); });
    // The counter is refreshed before the result is looked at, so it also follows the balance
    // after a refusal.
    GemCounter::showChanges();
    // Any other result goes on to show the item as bought.
    if (spent == GameConstants::Spend::TooFewGems || spent == GameConstants::Spend::NotSaved) return;
    // Clears isLock, which must happen before the press below, or that press would open the buy
    // window again.
    badge->OnBuyedThroughGems();
    // Delayed by the time the window takes to slide away.
    badge->CelebrateUnlock(kBuyWindowSeconds);
    // Pressing the button again sends the item through Show, so the player's figure, the opponent
    // and the highlight are updated as for a free item.
    selectedButton->press();
    HideBuyWindow();
}

// Only starts a video, preferring the rewarded kind. The unlock itself waits for the reward signal
// and onRewardedVideo.
void MakeupScene::ClickOnWatchVideo() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) return;
    if (ads->IsVideoRewardedLoaded())
        ads->ShowVideoRewarded();
    else
        ads->ShowDisplayRewardeVideoAd();
}

void MakeupScene::onRewardedVideo() {
    ItemInfo* badge = badgeOf(selectedButton);
    // If the unlock could not be saved, the window stays open and the item stays off.
    if (!badge || !badge->UnlockByVideo()) return;
    badge->CelebrateUnlock(kBuyWindowSeconds);
    selectedButton->press();
    HideBuyWindow();
}

// ---- moving panels ----

void MakeupScene::SwitchSideGrid(Element* ActiveGrid) {
    // A handle rather than a plain pointer, because the grid is used only after the slide, and
    // SlideGrids tests it again then.
    startSequence(SlideGrids(glamora::Handle<Element>(ActiveGrid)));
}

// The grids are swapped between the slide out and the slide back, so the change happens at
// GridOutPos.
glamora::Sequence MakeupScene::SlideGrids(glamora::Handle<Element> grid) {
    co_await Tweens::moveX(*GridContainer, GridOutPos->worldPosition().x, kPanelSlideSeconds).setEase(Ease::OutSine);
    // Both tabs are flipped, not set, so exactly one must be enabled beforehand for them to keep
    // alternating.
    btnDressup->setInteractable(!btnDressup->interactable());
    btnMakeup->setInteractable(!btnMakeup->interactable());
    DressupGrid->setActive(false);
    MakeupGrid->setActive(false);
    if (grid) grid->setActive(true);
    Tweens::moveX(*GridContainer, GridInPos->worldPosition().x, kPanelSlideSeconds).setEase(Ease::OutSine);
}

void MakeupScene::SwitchScroll(Element* ActiveScroll) {
    startSequence(SlideScrolls(glamora::Handle<Element>(ActiveScroll)));
}

// The list is swapped only once the container has reached ScrollOutPos. A grid shown for the first
// time is built there, before it is activated.
glamora::Sequence MakeupScene::SlideScrolls(glamora::Handle<Element> scroll) {
    co_await Tweens::moveY(*ScrollContainer, ScrollOutPos->worldPosition().y, kPanelSlideSeconds).setEase(Ease::OutSine);
    if (ActiveScrollview) ActiveScrollview->setActive(false);
    if (scroll) {
        buildItemGrid(scroll.get());
        scroll->setActive(true);
        ActiveScrollview = scroll.get();
    }
    Tweens::moveY(*ScrollContainer, ScrollInPos->worldPosition().y, kPanelSlideSeconds).setEase(Ease::OutSine);
}

void MakeupScene::ShowScrollView(Element* scroll) {
    // The highlight moves to the pressed category button. When another control shows a list (the grid tabs do),
    // it moves to the category button of that list, "Tab_<prefix>" for "Scroll_<prefix>".
    Element* pressed = glamora::Input::currentSelection();
    bool byCategoryButton = false;
    // Only a selected control that is one of the category buttons counts as the pressed one. For
    // anything else the name decides.
    for (glamora::Button* button : AllGridButtons)
        if (button && &button->element() == pressed) byCategoryButton = true;
    // The rfind at position 0 is a prefix test, and 7 is the length of "Scroll_". A null scroll or
    // another name gives an empty tab name.
    std::string tab = scroll && scroll->name().rfind("Scroll_", 0) == 0 ? "Tab_" + scroll->name().substr(7) : "";
    for (glamora::Button* button : AllGridButtons) {
        if (!button) continue;
        Element& e = button->element();
        setSelectorShown(e, byCategoryButton ? &e == pressed : e.name() == tab);
    }
    // Hiding comes before showing, so choosing the list that is already active leaves it visible.
    if (ActiveScrollview) ActiveScrollview->setActive(false);
    if (!scroll) return;
    buildItemGrid(scroll);
    scroll->setActive(true);
    ActiveScrollview = scroll;
}

// Brings the container back without changing which list is active.
void MakeupScene::ShowScrollContainer() {
    Tweens::moveY(*ScrollContainer, ScrollInPos->worldPosition().y, kPanelSlideSeconds).setEase(Ease::OutSine);
}

// The marker element supplies both the position and the scale to reach, so a zoom level is set up
// entirely in the layout.
void MakeupScene::moveCharacter(Element* ZoomPosition, float seconds, bool held) {
    if (!ZoomPosition) return;
    auto& move = Tweens::move(*Character, ZoomPosition->worldPosition(), seconds).setEase(Ease::OutSine);
    auto& scale = Tweens::scale(*Character, ZoomPosition->localScale(), seconds).setEase(Ease::OutSine);
    // The comma joins both calls under the one condition, so move and scale are either both
    // steered or neither is.
    if (held) move.setSteered(), scale.setSteered();
}

void MakeupScene::Character_ZoomInOut(Element* ZoomPosition) {
    moveCharacter(ZoomPosition, kZoomSeconds);
}

// Clears the screen for the preview. All the panels start moving together, and the submit button
// is left to the sequence at the end.
void MakeupScene::Click_Preview(Element* ZoomPosition) {
    SoundManager::playClick();
    m_previewing = true;
    moveCharacter(ZoomPosition, kZoomSeconds);
    Tweens::moveY(*ScrollContainer, ScrollOutPos->worldPosition().y, kPanelSlideSeconds).setEase(Ease::OutSine);
    Tweens::moveX(*GridContainer, GridOutPos->worldPosition().x, kPanelSlideSeconds).setEase(Ease::OutSine);
    Tweens::moveX(*HomeBack, PreviewOutPos->worldPosition().x, kPanelSlideSeconds);
    Tweens::moveX(*Gems, GemsOutPos->worldPosition().x, kPanelSlideSeconds);
    startSequence(BringPreviewBackIn());
}

// The submit button appears only when the back button has arrived.
glamora::Sequence MakeupScene::BringPreviewBackIn() {
    co_await Tweens::moveX(*BtnPreviewBack, PreviewInPos->worldPosition().x, kPanelSlideSeconds);
    BtnSubmit->setActive(true);
}

void MakeupScene::Click_PreviewBack(Element* DressupButton) {
    SoundManager::playClick();
    m_previewing = false;
    // Runs the button's own press actions, so the side grid and list return by whatever the layout
    // bound to it.
    if (DressupButton)
        if (auto* button = DressupButton->getComponent<glamora::Button>()) button->press();
    // Puts the two tabs in opposite states. A SlideGrids still waiting on its slide flips them
    // afterwards, which leaves btnMakeup enabled and btnDressup disabled.
    btnMakeup->setInteractable(false);
    btnDressup->setInteractable(true);
    Tweens::moveX(*HomeBack, PreviewInPos->worldPosition().x, kPanelSlideSeconds);
    Tweens::moveX(*Gems, GemsInPos->worldPosition().x, kPanelSlideSeconds);
    Tweens::moveX(*BtnPreviewBack, PreviewOutPos->worldPosition().x, kPanelSlideSeconds);
    // Goes at once, while the panels are still sliding back.
    BtnSubmit->setActive(false);
}

// Meant to be paired with Click_PointerUp: the zoom runs toward the marker for as long as the
// press lasts.
void MakeupScene::Click_ZoomIn_PointerDown(Element* ZoomPosition) {
    moveCharacter(ZoomPosition, kHoldZoomSeconds, true);
}

// Differs from zooming in only by the marker it is given.
void MakeupScene::Click_ZoomOut(Element* ZoomPosition) {
    moveCharacter(ZoomPosition, kHoldZoomSeconds, true);
}

void MakeupScene::Click_PointerUp() {
    // Stops the figure where it is, so letting go early keeps the zoom reached so far.
    Tweens::kill(*Character);
}

void MakeupScene::Click_Home() {
    SoundManager::playClick();
    // The target is passed through this static field, so it is set before the loading scene is
    // opened.
    LoadingScene::SceneName = kMainScene;
    glamora::Engine::get().scenes().openInBackground(kLoadingScene);
}
