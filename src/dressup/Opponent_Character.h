#pragma once
// The opponent's figure on the dress-up screen, out of sight until the judging reveals it. The dress-up screen hands
// her its 28 picture lists as it wakes (so she chooses from the pictures the player sees); when the screen starts she
// is dressed at random in 0.1 s steps with the outfit of the event (PrepareOpponent). Afterwards the wardrobe mirrors
// the player's choices of accessories and make-up on her: each choice gives her a fresh random item of the category,
// named from the pressed item's prefix, and taking a category off takes hers off too. She knows nothing of the
// screen that dresses her: every call comes from the wardrobe, with what it needs.
//
// Every image she shows carries "<prefix>_<k>", k the picture's position in its list counted from 1: the judging
// scores her by these names.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dressup/Wardrobe.h"
#include "platform/scene.h"

namespace glamora {
class Image;
}

class Opponent_Character : public glamora::Behaviour {
    GLAMORA_COMPONENT(Opponent_Character)
public:
    static constexpr float kStepSeconds = 0.1f;

    // ---- layout fields ----
    std::array<glamora::Image*, kCategoryCount> images{};  // img_Cap … img_Socks, in table order

    const std::vector<glamora::SpriteRef>& list(Category c) const { return m_lists[static_cast<std::size_t>(c)]; }
    // Her copy of the wardrobe's pictures, given by the dress-up screen before the screen starts.
    void setLists(const PictureLists& lists) { m_lists = lists; }
    glamora::Image* image(Category c) const { return images[static_cast<std::size_t>(c)]; }

    // The start-of-screen outfit of the selected event.
    glamora::Sequence PrepareOpponent();
    // Puts a random picture of Allitems on img and names it name_<k>.
    void ShowItemOn_Opponent_Default(const std::string& name, glamora::Image* img,
                                     const std::vector<glamora::SpriteRef>& Allitems);
    // The mirror of one wardrobe choice, pressedItem the catalogue name of the item put on: -1 takes the category
    // off; an empty pressedItem (the pressed item was locked, or there was none) changes nothing.
    void ShowItemOn_Opponent(int index, const std::vector<glamora::SpriteRef>& Allitems, glamora::Image* img,
                             std::string_view pressedItem);

    void describe(glamora::Reflection& r) override;
    // Starts the outfit.
    void start() override;

private:
    // One step of an outfit: the item of that category, named by its prefix.
    void wear(Category category);

    PictureLists m_lists;
};
