/*
 * Adds undo and redo, a random outfit with pinned categories, a comparison with the previous look
 * and a drawer of saved outfits to the dress-up screen. The figure's state is read by look() and
 * put back by show(); m_current is the look last recorded, with older ones in m_undo and undone
 * ones in m_redo. Whole outfits, whether rolled, saved or left in the preference store to be worn
 * next, go through dress(), which records each as one step. Other changes arrive through the
 * scene's OnDressed signal and end in the same onDressed().
 */
#include "dressup/WardrobeTools.h"

#include "dressup/ItemInfo.h"
#include "dressup/MakeupScene.h"
#include "dressup/OutfitDice.h"
#include "dressup/SavedOutfits.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/text.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"
#include "state/SkinTone.h"

using glamora::Element;

namespace {
constexpr float kPinOffAlpha = 0.35f;

std::string itemName(Category c, int n) {
    return std::string(Wardrobe::info(c).prefix) + "_" + std::to_string(n);
}
}  // namespace

// fillDrawer binds the cards to Click_WearOutfit and Click_DeleteOutfit by these same strings, so
// a rename must change both places.
void WardrobeTools::describe(glamora::Reflection& r) {
    using W = WardrobeTools;
    r.field("makeupScene", &W::makeupScene);
    r.field("BtnUndo", &W::BtnUndo);
    r.field("BtnRedo", &W::BtnRedo);
    r.field("OutfitsDrawer", &W::OutfitsDrawer);
    r.field("OutfitGrid", &W::OutfitGrid);
    r.field("OutfitsEmpty", &W::OutfitsEmpty);
    r.field("ConfirmDeleteOutfit", &W::ConfirmDeleteOutfit);
    r.field("txt_Notice", &W::txt_Notice);
    r.operation("Click_Undo", &W::Click_Undo);
    r.operation("Click_Redo", &W::Click_Redo);
    r.operation("Click_Dice", &W::Click_Dice);
    r.operation("TogglePin", &W::TogglePin);
    r.operation("Click_SaveOutfit", &W::Click_SaveOutfit);
    r.operation("Click_Outfits", &W::Click_Outfits);
    r.operation("Click_CloseOutfits", &W::Click_CloseOutfits);
    r.operation("Click_WearOutfit", &W::Click_WearOutfit);
    r.operation("Click_DeleteOutfit", &W::Click_DeleteOutfit);
    r.operation("Click_ConfirmDeleteOutfit", &W::Click_ConfirmDeleteOutfit);
    r.operation("Click_KeepOutfit", &W::Click_KeepOutfit);
    r.operation("Compare_PointerDown", &W::Compare_PointerDown);
    r.operation("Compare_PointerUp", &W::Compare_PointerUp);
}

void WardrobeTools::awake() {
    // The starting look is the baseline that onDressed compares with, so it is taken before the
    // signal is connected.
    m_current = look();
    makeupScene->OnDressed.connect(*this, [this] { onDressed(); });
    refreshButtons();
}

void WardrobeTools::start() {
    // A look chosen in "My looks" for this event: "<event> <outfit>".
    std::string next = Prefs::getString(kWearNextKey);
    // The trailing space ends the event's name, so a look for Party2 is not taken for Party. A
    // look for another event makes the method return here and stays in the store.
    std::string prefix = event() + " ";
    if (next.rfind(prefix, 0) != 0) return;
    // Cleared before parsing, so the look is worn once and a damaged one is not tried again at the
    // next start.
    Prefs::setString(kWearNextKey, "");
    std::string error;
    auto outfit = Outfit::parse(std::string_view(next).substr(prefix.size()), error);
    if (!outfit) {
        glamora::Log::warning("Outfits: the look to wear again is damaged (" + error + "); not worn");
        return;
    }
    glamora::Log::info("Outfits: wearing again " + outfit->text());
    dress(withoutLocked(*outfit, true), 0);
}

std::string WardrobeTools::event() const {
    return GameConstants::SelectedEvents.value_or(element().scene()->name());
}

bool WardrobeTools::usable() const {
    return !makeupScene->previewing() && !m_comparing;
}

// ---- the history ----

WardrobeTools::Look WardrobeTools::look() const {
    Look out;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        glamora::Image* img = makeupScene->image(info.category);
        if (!img) continue;
        Layer& layer = out[static_cast<std::size_t>(info.category)];
        // The lids blink on their own: only their picture belongs to the look.
        layer.shown = info.category != Category::CloseEyes && img->element().activeSelf();
        layer.name = img->element().name();
        layer.sprite = img->sprite();
    }
    return out;
}

// Writes a snapshot straight to the images and leaves the history to the caller: undo and redo set
// m_current first, while the comparison keeps it unchanged.
void WardrobeTools::show(const Look& look) {
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        glamora::Image* img = makeupScene->image(info.category);
        if (!img) continue;
        const Layer& layer = look[static_cast<std::size_t>(info.category)];
        if (info.category != Category::CloseEyes) img->element().setActive(layer.shown);
        img->element().setName(layer.name);
        img->setSprite(layer.sprite);
    }
    makeupScene->updateHighlight();
}

// Records a step after the figure has changed: with undo [A] and current B, changing to C gives
// undo [A, B], an empty redo and current C.
void WardrobeTools::onDressed() {
    if (m_applying) return;
    Look now = look();
    if (now == m_current) return;
    m_undo.push_back(m_current);
    m_redo.clear();
    m_current = now;
    refreshButtons();
}

// m_applying makes onDressed ignore signals raised while dressIn works; the call afterwards
// records the finished outfit as a single undo step, or none if nothing changed. The dice pass the
// pinned categories as keep, a saved outfit passes none.
void WardrobeTools::dress(const Outfit& target, CategorySet keep) {
    m_applying = true;
    makeupScene->dressIn(target, keep);
    m_applying = false;
    onDressed();
}

// From undo [A] and current B this gives an empty undo, current A and redo [B]. m_current must be
// pushed before it is replaced, or the look on show would be lost.
void WardrobeTools::Click_Undo() {
    if (!usable() || m_undo.empty()) return;
    SoundManager::playClick();
    m_redo.push_back(m_current);
    m_current = m_undo.back();
    m_undo.pop_back();
    show(m_current);
    refreshButtons();
}

void WardrobeTools::Click_Redo() {
    if (!usable() || m_redo.empty()) return;
    SoundManager::playClick();
    m_undo.push_back(m_current);
    m_current = m_redo.back();
    m_redo.pop_back();
    show(m_current);
    refreshButtons();
}

void WardrobeTools::refreshButtons() {
    BtnUndo->setInteractable(!m_undo.empty());
    BtnRedo->setInteractable(!m_redo.empty());
}

// Shows the previous look while held, without moving the history. m_comparing makes usable()
// false, so undo, the dice, saving and wearing are refused until release.
void WardrobeTools::Compare_PointerDown() {
    if (!usable() || m_undo.empty()) return;
    m_comparing = true;
    show(m_undo.back());
}

void WardrobeTools::Compare_PointerUp() {
    if (!m_comparing) return;
    m_comparing = false;
    show(m_current);
}

// ---- the dice and the pins ----

std::vector<int> WardrobeTools::available(Category c) const {
    std::vector<int> items;
    int count = static_cast<int>(makeupScene->list(c).size());
    for (int n = 1; n <= count; ++n)
        if (!ItemInfo::lockedNow(itemName(c, n))) items.push_back(n);
    return items;
}

// Gives a copy in which each item that is locked or beyond its category's list is set to 0: with
// 12 pictures, an unlocked item 12 stays and 13 goes. wearing only turns on the log lines;
// fillDrawer passes false to test an outfit quietly.
Outfit WardrobeTools::withoutLocked(const Outfit& outfit, bool wearing) const {
    Outfit out = outfit;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        if (!outfit.wears(info.category)) continue;
        int n = outfit.item(info.category);
        bool inList = static_cast<std::size_t>(n) <= makeupScene->list(info.category).size();
        if (inList && !ItemInfo::lockedNow(itemName(info.category, n))) continue;
        if (wearing)
            glamora::Log::info("Outfits: " + itemName(info.category, n) +
                               (inList ? " is locked; left off" : " is not in this wardrobe; left off"));
        out.set(info.category, 0);
    }
    return out;
}

void WardrobeTools::Click_Dice() {
    if (!usable()) return;
    SoundManager::playClick();
    Outfit now = makeupScene->outfit();
    Outfit rolled = OutfitDice::roll(now, m_pinned, [this](Category c) { return available(c); });
    dress(rolled, m_pinned);
}

void WardrobeTools::TogglePin(std::string prefix) {
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        // A row without a handler, the closed eyes, cannot be pinned and ends in the warning
        // below.
        if (!info.handler || prefix != info.prefix) continue;
        SoundManager::playClick();
        // Flips the category's one bit, so a second press unpins. Mask, at enum value 8, is bit
        // 256.
        m_pinned ^= categories({info.category});
        for (glamora::Button* tab : makeupScene->AllGridButtons)
            if (tab && tab->element().name() == "Tab_" + prefix)
                if (Element* glyph = tab->element().find("Pin/glyph"))
                    if (auto* image = glyph->getComponent<glamora::Image>()) {
                        glamora::Color color = image->color();
                        color.a = pinned(info.category) ? 1.0f : kPinOffAlpha;
                        image->setColor(color);
                    }
        return;
    }
    glamora::Log::warning("WardrobeTools: no category " + prefix + " to pin");
}

// ---- saved outfits ----

void WardrobeTools::Click_SaveOutfit() {
    if (!usable()) return;
    SoundManager::playClick();
    Outfit now = makeupScene->outfit();
    if (now.empty()) {
        notice(glamora::N_("Put something on first"));
        return;
    }
    if (!SavedOutfits::save(event(), now)) {
        notice(glamora::N_("20 outfits kept: delete one first"));
        return;
    }
    notice(glamora::N_("Outfit saved"));
    if (OutfitsDrawer->activeSelf()) fillDrawer();
}

void WardrobeTools::Click_Outfits() {
    if (!usable()) return;
    SoundManager::playClick();
    fillDrawer();
    ConfirmDeleteOutfit->setActive(false);
    OutfitsDrawer->setActive(true);
}

void WardrobeTools::Click_CloseOutfits() {
    SoundManager::playClick();
    OutfitsDrawer->setActive(false);
}

// Rebuilds the cards from the store, read afresh each time, so it must run after a change to the
// saved outfits while the drawer is open.
void WardrobeTools::fillDrawer() {
    for (const auto& child : OutfitGrid->children()) child->destroy();
    auto saved = SavedOutfits::load(event());
    OutfitsEmpty->setActive(saved.empty());
    auto& loader = glamora::Engine::get().scenes().loader();
    for (std::size_t i = 0; i < saved.size(); ++i) {
        Element* card = loader.instantiate(kCardPrefab, *OutfitGrid);
        if (!card) return;  // logged by the loader
        // Clicks carry the slot, not the index: with slots 1 and 4 filled, the second card has
        // index 1 but slot 4.
        int slot = saved[i].slot;
        card->setName("Outfit_" + std::to_string(slot));
        int column = static_cast<int>(i) % kCardColumns, row = static_cast<int>(i) / kCardColumns;
        card->setAnchoredPosition({column * kCardCell.x, -row * kCardCell.y});
        if (Element* doll = card->find("Figure/Doll")) drawDoll(*doll, saved[i].outfit);
        // Shown when withoutLocked would take something off, that is, when the outfit cannot be
        // worn in full now.
        if (Element* lock = card->find("Lock"))
            lock->setActive(!(withoutLocked(saved[i].outfit, false) == saved[i].outfit));
        card->getComponent<glamora::Button>()->onClick().bind(*this, "Click_WearOutfit", slot);
        if (Element* remove = card->find("Delete"))
            remove->getComponent<glamora::Button>()->onClick().bind(*this, "Click_DeleteOutfit", slot);
    }
    // Rounds up: if kCardColumns were 3, 7 cards would give (7 + 2) / 3 = 3 rows, and no cards 0.
    int rows = (static_cast<int>(saved.size()) + kCardColumns - 1) / kCardColumns;
    OutfitGrid->setSizeDelta({OutfitGrid->sizeDelta().x, rows * kCardCell.y});
}

void WardrobeTools::drawDoll(Element& doll, const Outfit& outfit) const {
    // The card's doll is the same prefab as hers, in her skin tone: the image of a category sits at the same place
    // among its siblings.
    SkinTone::dress(doll, SkinTone::player());
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        glamora::Image* hers = makeupScene->image(info.category);
        Element* layer = hers ? doll.child(hers->element().siblingIndex()) : nullptr;
        auto* img = layer ? layer->getComponent<glamora::Image>() : nullptr;
        if (!img) continue;
        int n = outfit.item(info.category);
        const auto& pictures = makeupScene->list(info.category);
        // Item 0 or a number past the list hides the layer, so whatever the prefab showed there
        // does not stay visible.
        bool shown = n >= 1 && static_cast<std::size_t>(n) <= pictures.size();
        layer->setActive(shown);
        if (shown) img->setSprite(pictures[static_cast<std::size_t>(n - 1)]);
    }
}

void WardrobeTools::Click_WearOutfit(int slot) {
    if (!usable()) return;
    // The store is read again, so a slot emptied since the card was drawn matches nothing, and the
    // figure and drawer stay as they are.
    for (const SavedOutfits::Saved& saved : SavedOutfits::load(event())) {
        if (saved.slot != slot) continue;
        SoundManager::playClick();
        dress(withoutLocked(saved.outfit, true), 0);
        OutfitsDrawer->setActive(false);
        return;
    }
}

void WardrobeTools::Click_DeleteOutfit(int slot) {
    SoundManager::playClick();
    // Nothing is deleted yet: the slot waits here until Click_ConfirmDeleteOutfit or
    // Click_KeepOutfit clears it.
    m_deleting = slot;
    ConfirmDeleteOutfit->setActive(true);
}

void WardrobeTools::Click_ConfirmDeleteOutfit() {
    SoundManager::playClick();
    if (m_deleting) SavedOutfits::remove(event(), *m_deleting);
    m_deleting.reset();
    ConfirmDeleteOutfit->setActive(false);
    fillDrawer();
}

void WardrobeTools::Click_KeepOutfit() {
    SoundManager::playClick();
    m_deleting.reset();
    ConfirmDeleteOutfit->setActive(false);
}

// ---- notices ----

void WardrobeTools::notice(const std::string& text) {
    txt_Notice->setText(text);
    // The earlier notice's sequence must stop first, or its timer would hide the new text before
    // its full time.
    stopSequence(m_notice);
    m_notice = startSequence(ShowNotice());
}

glamora::Sequence WardrobeTools::ShowNotice() {
    txt_Notice->element().setActive(true);
    co_await glamora::seconds(kNoticeSeconds);
    txt_Notice->element().setActive(false);
}
