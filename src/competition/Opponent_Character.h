#pragma once
// The opponent's figure on the dress-up screen, out of sight until the judging reveals it. When the screen starts
// it copies the wardrobe's 28 picture lists (so she chooses from the pictures the player sees) and dresses her at
// random in 0.1 s steps with the outfit of the event (PrepareOpponent). Afterwards the wardrobe mirrors the
// player's choices of accessories and make-up on her: each choice gives her a fresh random item of the category,
// named from the pressed item's prefix, and taking a category off takes hers off too.
//
// Every image she shows carries "<prefix>_<k>", k the picture's position in its list counted from 1: the judging
// scores her by these names.
#include <array>
#include <string>
#include <vector>

#include "dressup/Wardrobe.h"
#include "platform/scene.h"

namespace glamora {
class Image;
}
class MakeupScene;

class Opponent_Character : public glamora::Behaviour {
    GLAMORA_COMPONENT(Opponent_Character)
public:
    static constexpr float kStepSeconds = 0.1f;

    // ---- layout fields ----
    MakeupScene* makeupScene = nullptr;
    std::array<glamora::Image*, kCategoryCount> images{};  // img_Cap … img_Socks, in table order

    const std::vector<glamora::SpriteRef>& list(Category c) const { return m_lists[static_cast<std::size_t>(c)]; }
    glamora::Image* image(Category c) const { return images[static_cast<std::size_t>(c)]; }

    // The start-of-screen outfit of the selected event.
    glamora::Sequence PrepareOpponent();
    // Puts a random picture of Allitems on img and names it name_<k>.
    void ShowItemOn_Opponent_Default(const std::string& name, glamora::Image* img,
                                     const std::vector<glamora::SpriteRef>& Allitems);
    // The mirror of one wardrobe choice: -1 takes the category off; a locked pressed item changes nothing.
    void ShowItemOn_Opponent(int index, const std::vector<glamora::SpriteRef>& Allitems, glamora::Image* img);

    void describe(glamora::Reflection& r) override;
    // Copies the wardrobe's lists and starts the outfit.
    void start() override;

private:
    // One step of an outfit: the item of that category, named by its prefix.
    void wear(Category category);

    std::array<std::vector<glamora::SpriteRef>, kCategoryCount> m_lists;
};
