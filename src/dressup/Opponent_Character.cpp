/*
 * Dresses the opponent by random draws: first a whole outfit that fits the selected event, later
 * one fresh item for a choice the player makes. start() runs PrepareOpponent, which sends category
 * after category through wear() to ShowItemOn_Opponent_Default; ShowItemOn_Opponent is the
 * separate path for later choices. Both paths take an image's name and sprite from a single draw.
 * The picture lists must be set before start(), since an empty list puts nothing on.
 */
#include "dressup/Opponent_Character.h"

#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "state/EventTable.h"
#include "state/GameConstants.h"

using C = Category;

namespace {
// No scene name and a name without an event entry both give None, and she is then not dressed at
// all.
OpponentOutfit outfitOf(const std::optional<std::string>& scene) {
    const EventFacts* event = scene ? eventOfScene(*scene) : nullptr;
    return event ? event->opponentOutfit : OpponentOutfit::None;
}

// One of a few categories, drawn uniformly.
C oneOf(std::initializer_list<C> choices) {
    // The upper bound is exclusive: three choices give 0, 1 or 2. The list must not be empty.
    int r = glamora::Random::range(0, static_cast<int>(choices.size()));
    return *(choices.begin() + r);
}
}  // namespace

void Opponent_Character::describe(glamora::Reflection& r) {
    using O = Opponent_Character;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        auto at = static_cast<std::size_t>(info.category);
        r.addField({info.image,
                    [at](glamora::Object& self, const glamora::LayoutValue& value, glamora::LayoutContext& context) {
                        return glamora::fieldread::readAny(value, context, static_cast<O&>(self).images[at]);
                    },
                    [at](glamora::Object& self, std::vector<glamora::Element*>& out) {
                        return glamora::fieldread::referencesOf(static_cast<O&>(self).images[at], out);
                    }});
    }
}

void Opponent_Character::start() {
    startSequence(PrepareOpponent());
}

// Nothing is taken off here, so the outfits in PrepareOpponent have to avoid clashing categories
// themselves.
void Opponent_Character::wear(Category category) {
    ShowItemOn_Opponent_Default(Wardrobe::info(category).prefix, image(category), list(category));
}

glamora::Sequence Opponent_Character::PrepareOpponent() {
    // Each step puts one item on and then waits 0.1 s; a step may put two on (jeans with a frock).
    auto step = [this](std::initializer_list<C> items) {
        for (C c : items) wear(c);
    };
    switch (outfitOf(GameConstants::SelectedEvents)) {
        case OpponentOutfit::None:
            co_return;
        case OpponentOutfit::Western: {
            step({C::Hair});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({C::Necklace});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({C::HandBag});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({C::Shoes});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            // Kept because it decides the lower half: a jacket or shirt gets a skirt or jeans in a
            // step of its own, a frock always gets jeans. That makes eight waits (0.8 s) with a
            // jacket or shirt and seven with a frock.
            C top = oneOf({C::Jackets, C::Frocks, C::Shirts});
            step({top});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            if (top != C::Frocks) {
                step({oneOf({C::Skirts, C::Jeans})});
                auto w = glamora::seconds(kStepSeconds);
                co_await w;
            }
            // No wait follows, so the jeans appear together with the head item.
            if (top == C::Frocks) step({C::Jeans});
            step({oneOf({C::Caps, C::HairBand})});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({oneOf({C::Glasses, C::Mask})});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            co_return;
        }
        case OpponentOutfit::Indian: {
            for (C c : {C::Hair, C::Necklace, C::Sarhi, C::HandBag, C::Shoes, C::Glasses, C::Earing, C::NosePin}) {
                step({c});
                auto w = glamora::seconds(kStepSeconds);
                co_await w;
            }
            step({oneOf({C::Caps, C::HairBand, C::Tikka})});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            co_return;
        }
        case OpponentOutfit::Wedding: {
            for (C c : {C::Hair, C::Necklace, C::WeddingDress, C::HandBag, C::Shoes}) {
                step({c});
                auto w = glamora::seconds(kStepSeconds);
                co_await w;
            }
            step({oneOf({C::Caps, C::HairBand})});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({oneOf({C::Glasses, C::Mask})});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            step({C::Viels});
            { auto w = glamora::seconds(kStepSeconds); co_await w; }
            co_return;
        }
    }
}

void Opponent_Character::ShowItemOn_Opponent_Default(const std::string& name, glamora::Image* img,
                                                     const std::vector<glamora::SpriteRef>& Allitems) {
    if (!img || Allitems.empty()) {
        glamora::Log::error("Opponent_Character: nothing to put on for " + name);
        return;
    }
    img->element().setActive(true);
    int r = glamora::Random::range(0, static_cast<int>(Allitems.size()));
    // Names count from 1, the list from 0: r = 2 with prefix hair gives hair_3 and shows
    // Allitems[2].
    img->element().setName(name + "_" + std::to_string(r + 1));
    img->setSprite(Allitems[static_cast<std::size_t>(r)]);
}

void Opponent_Character::ShowItemOn_Opponent(int index, const std::vector<glamora::SpriteRef>& Allitems,
                                             glamora::Image* img, std::string_view pressedItem) {
    if (!img) return;
    // Tested before pressedItem, so taking off works with an empty name. The image is only hidden
    // and keeps its old name and sprite.
    if (index == -1) {
        img->element().setActive(false);
        return;
    }
    if (pressedItem.empty() || Allitems.empty()) return;
    img->element().setActive(true);
    int r = glamora::Random::range(0, static_cast<int>(Allitems.size()));
    // Only the text before the first underscore is kept: frock_2 with r = 4 becomes frock_5. The
    // draw ignores the pressed number, so she may get the player's item or the one she already
    // wears.
    std::string name = std::string(pressedItem.substr(0, pressedItem.find('_'))) + "_" + std::to_string(r + 1);
    glamora::Log::info("random: " + std::to_string(r) + " name: " + name);
    img->element().setName(name);
    img->setSprite(Allitems[static_cast<std::size_t>(r)]);
}
