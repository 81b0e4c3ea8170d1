#pragma once
// Her own looks on the dress-up screen, on top of the wardrobe's rules (MakeupScene does every dressing step):
//
// - Undo and redo (two buttons, Ctrl+Z and Ctrl+Shift+Z): every change of the player's doll — a press with all that
//   its take-off rules removed, a roll of the dice, an outfit worn — is one step back or forward. Only her doll goes
//   back: the opponent's mirrored draws stay (she dressed herself). The history lives for the visit.
// - The dice: a random outfit (OutfitDice) from the items she may wear now; a pin on a category tab keeps that
//   category as it is.
// - "Save outfit" keeps what she wears for this event (SavedOutfits); the "Outfits" drawer shows the saved ones as
//   small drawings of the doll. A tap wears one; an item locked again since shows its padlock on the card and is
//   left off. Each card deletes its outfit after a confirmation.
// - A look from "My looks" to wear again ("Outfit_WearNext"): put on when this event's screen opens.
// - Compare: while its button is held, the doll shows the outfit before the last step.
//
// None of it works in the preview or once the outfit is submitted: the controls are out of sight then.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dressup/Outfit.h"
#include "dressup/Wardrobe.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace glamora {
class Button;
class Image;
class Text;
}  // namespace glamora
class MakeupScene;

class WardrobeTools : public glamora::Behaviour {
    GLAMORA_COMPONENT(WardrobeTools)
public:
    static constexpr const char* kWearNextKey = "Outfit_WearNext";
    static constexpr const char* kCardPrefab = "OutfitCard";
    static constexpr float kNoticeSeconds = 2.0f;
    static constexpr int kCardColumns = 4;
    static constexpr glamora::Vec2 kCardCell{200, 330};

    // ---- layout fields ----
    MakeupScene* makeupScene = nullptr;
    glamora::Button* BtnUndo = nullptr;
    glamora::Button* BtnRedo = nullptr;
    glamora::Element* OutfitsDrawer = nullptr;
    glamora::Element* OutfitGrid = nullptr;    // one OutfitCard per saved outfit, "Outfit_<slot>"
    glamora::Element* OutfitsEmpty = nullptr;  // says how to save one
    glamora::Element* ConfirmDeleteOutfit = nullptr;
    glamora::Text* txt_Notice = nullptr;

    // ---- operations (buttons) ----
    void Click_Undo();
    void Click_Redo();
    void Click_Dice();
    void TogglePin(std::string prefix);
    void Click_SaveOutfit();
    void Click_Outfits();
    void Click_CloseOutfits();
    void Click_WearOutfit(int slot);
    void Click_DeleteOutfit(int slot);  // asks first
    void Click_ConfirmDeleteOutfit();
    void Click_KeepOutfit();
    void Compare_PointerDown();
    void Compare_PointerUp();

    bool pinned(Category c) const { return contains(m_pinned, c); }
    // The item numbers she may wear now in a category (free, bought or video-unlocked).
    std::vector<int> available(Category c) const;
    // The outfit without its items that are locked now (or not in this wardrobe); logged when she wears it.
    Outfit withoutLocked(const Outfit& outfit, bool wearing) const;

    void describe(glamora::Reflection& r) override;
    // Takes the doll's first look and listens to the wardrobe's changes.
    void awake() override;
    // Puts on a look to wear again.
    void start() override;

private:
    // Every doll image as it is drawn: shown (not for the blinking lids), name, picture.
    struct Layer {
        bool shown = false;
        std::string name;
        glamora::SpriteRef sprite;
        bool operator==(const Layer&) const = default;
    };
    using Look = std::array<Layer, kCategoryCount>;

    Look look() const;
    void show(const Look& look);
    void onDressed();
    // Changes the doll without a press, as one step of the history.
    void dress(const Outfit& target, CategorySet keep);
    void refreshButtons();
    bool usable() const;
    std::string event() const;
    void fillDrawer();
    void drawDoll(glamora::Element& doll, const Outfit& outfit) const;
    void notice(const std::string& text);
    glamora::Sequence ShowNotice();

    Look m_current{};
    std::vector<Look> m_undo;
    std::vector<Look> m_redo;
    bool m_applying = false;
    bool m_comparing = false;
    CategorySet m_pinned = 0;
    std::optional<int> m_deleting;
    glamora::SequenceId m_notice;
};
