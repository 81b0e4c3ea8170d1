#pragma once
// The dress-up screen of an event ("MakeupScene_Party" … "MakeupScene_Christmas"; one layout serves all seven).
// The player's doll has one picture element per category; pressing an item button puts the item on (the element
// shows the item's picture and carries its catalogue name, which the judging reads), after taking off what the
// item excludes; a locked item opens the buy window instead. Choices of accessories and make-up also give the
// opponent a random item of the category. The doll blinks.
//
// Around the doll: the category tabs in a dress-up grid and a make-up grid (GridContainer slides out sideways and
// back when the grids switch), the item scroll views (ScrollContainer slides down and up), press-and-hold zoom,
// the preview (the doll to a show position, the panels away, the submit button up) and home.
//
// The 27 item handlers Show<category>(n) — n the item number from 1, or -1 to take the category off — are made from
// Wardrobe::kCategories. The pictures of each category and the item buttons come from the event's entry in
// resources/Wardrobe.json: the screen fills each category's grid "Scroll_<prefix>/Viewport/Content" below
// ScrollContainer, after the take-off button the layout puts first, with one "ItemButton" prefab per item — the
// list on show when the screen opens at once, every other one when it is first shown.
#include <array>
#include <string>
#include <vector>

#include "dressup/Outfit.h"
#include "dressup/Wardrobe.h"
#include "platform/scene.h"

namespace glamora {
class Button;
class Image;
class Text;
}  // namespace glamora
class ItemInfo;
class Opponent_Character;

class MakeupScene : public glamora::Behaviour {
    GLAMORA_COMPONENT(MakeupScene)
public:
    static constexpr float kBlinkShutSeconds = 0.3f;
    static constexpr float kBlinkOpenSeconds = 3.0f;
    static constexpr float kPanelSlideSeconds = 0.5f;
    static constexpr float kBuyWindowSeconds = 0.3f;
    static constexpr float kZoomSeconds = 0.8f;
    static constexpr float kHoldZoomSeconds = 2.0f;
    static constexpr const char* kItemButtonPrefab = "ItemButton";

    // ---- layout fields (wardrobe) ----
    Opponent_Character* opponent_Character = nullptr;
    std::array<glamora::Image*, kCategoryCount> images{};  // img_Cap … img_Socks, in table order
    glamora::Button* selectedButton = nullptr;             // the item button pressed last; none at the start
    glamora::Button* BtnPreview = nullptr;

    // ---- layout fields (buy window) ----
    glamora::Element* BuyWindow = nullptr;
    glamora::Element* GridContainer = nullptr;
    glamora::Element* ScrollInPos = nullptr;
    glamora::Element* ScrollOutPos = nullptr;
    glamora::Text* txt_gems = nullptr;  // the header's balance, drawn by its GemCounter

    // ---- layout fields (moving panels) ----
    glamora::Element* ScrollContainer = nullptr;
    glamora::Element* GridOutPos = nullptr;
    glamora::Element* GridInPos = nullptr;
    glamora::Element* DressupGrid = nullptr;
    glamora::Element* MakeupGrid = nullptr;
    glamora::Element* Character = nullptr;
    glamora::Button* btnDressup = nullptr;
    glamora::Button* btnMakeup = nullptr;
    glamora::Element* ActiveScrollview = nullptr;
    std::vector<glamora::Button*> AllGridButtons;
    glamora::Element* HomeBack = nullptr;
    glamora::Element* Gems = nullptr;
    glamora::Element* BtnPreviewBack = nullptr;
    glamora::Element* BtnSubmit = nullptr;
    glamora::Element* PreviewInPos = nullptr;
    glamora::Element* PreviewOutPos = nullptr;
    glamora::Element* GemsInPos = nullptr;
    glamora::Element* GemsOutPos = nullptr;

    // The pictures of a category (All<category>), item 1 first; the closed eyes from entry 0.
    const std::vector<glamora::SpriteRef>& list(Category c) const { return m_lists[static_cast<std::size_t>(c)]; }
    glamora::Image* image(Category c) const { return images[static_cast<std::size_t>(c)]; }

    // ---- wardrobe ----
    // What every Show<category>(index) does, for the category's row of the table. The pressed item button is the
    // category grid's child at position index.
    void Show(Category category, int index);
    // Puts item index of Allitems on img, pressed being the item's button (unused for -1).
    void ShowItemOnCharacter(int index, const std::vector<glamora::SpriteRef>& Allitems, glamora::Image* img,
                             glamora::Button* pressed);
    // The button of item n (from 1) in its category's grid; none when the grid has no such child.
    glamora::Button* itemButton(Category category, int n) const;

    // ---- whole outfits (the dice, saved outfits, a look worn again) ----
    // What the player's doll wears now: each category's shown image that carries one of its item names.
    Outfit outfit() const;
    // Dresses the doll in target, leaving the categories in keep as they are: what target does not wear comes off
    // (that category alone), then its items go on as presses would put them on — take-off rules, the opponent's
    // mirrored draws, the eyelids — in an order in which none takes off another. No button is pressed: the
    // selection and the buy window stay as they are. The caller makes sure keep and target agree and that no item
    // of target is locked.
    void dressIn(const Outfit& target, CategorySet keep = 0);
    // The last pressed item's highlight stays shown only while she wears that item.
    void updateHighlight();
    // Between Click_Preview and Click_PreviewBack (and on into the judging).
    bool previewing() const { return m_previewing; }
    // Raised after every change that the wardrobe's handlers or dressIn made to the player's doll.
    glamora::Event OnDressed;

    // ---- buy window ----
    void ShowBuyWindow();
    void HideBuyWindow();
    void ClickOnGemsToUnlock();
    void ClickOnWatchVideo();

    // ---- moving panels ----
    void SwitchSideGrid(glamora::Element* ActiveGrid);
    void SwitchScroll(glamora::Element* ActiveScroll);
    void ShowScrollView(glamora::Element* scroll);
    // Brings the item scroll area back on screen (the dress-up tab runs it after the preview).
    void ShowScrollContainer();
    void Character_ZoomInOut(glamora::Element* ZoomPosition);
    void Click_Preview(glamora::Element* ZoomPosition);
    void Click_PreviewBack(glamora::Element* DressupButton);
    void Click_ZoomIn_PointerDown(glamora::Element* ZoomPosition);
    void Click_ZoomOut(glamora::Element* ZoomPosition);
    void Click_PointerUp();
    void Click_Home();

    void describe(glamora::Reflection& r) override;
    // Fills the picture lists and the item grids from the event's wardrobe (before any button is created), and hands
    // the opponent her copy of the lists.
    void awake() override;
    // Starts the blinking and listens for rewarded videos (the header's GemCounter shows the balance).
    void start() override;

private:
    // The item buttons of the list, made the first time it is shown.
    void buildItemGrid(glamora::Element* scroll);
    void buildItemGrid(const CategoryInfo& info, const Wardrobe::Pictures& pictures);
    glamora::Element* gridOf(const CategoryInfo& info) const;
    void takeOffExcluded(const CategoryInfo& info);
    // Puts item n on without a press (dressIn's step).
    void putOn(Category category, int n);
    void updateCloseEyes(int index, bool pressedLocked);
    glamora::Sequence Blink();
    // The grid tabs' switch: the panel out, the grids and tabs swapped, the panel back in.
    glamora::Sequence SlideGrids(glamora::Handle<glamora::Element> grid);
    // The animated change of item list: the scroll area out, the lists swapped, the area back in.
    glamora::Sequence SlideScrolls(glamora::Handle<glamora::Element> scroll);
    // The preview's back button comes in, then the submit button shows.
    glamora::Sequence BringPreviewBackIn();
    void onRewardedVideo();
    // held: the zoom buttons' zoom, which goes on while the button is held and stops where it is let go.
    void moveCharacter(glamora::Element* ZoomPosition, float seconds, bool held = false);
    ItemInfo* badgeOf(glamora::Button* button) const;
    static void setSelectorShown(glamora::Element& button, bool shown);

    PictureLists m_lists;
    std::array<Wardrobe::Pictures, kCategoryCount> m_pictures;
    std::array<bool, kCategoryCount> m_built{};
    bool m_previewing = false;
};
