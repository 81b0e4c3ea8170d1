/*
 * Maps avatars to skin tones and tones to sprite names. A figure stores its tone nowhere but in
 * its body sprite's name: dress() sets that sprite and of() parses the number back out.
 */
#include "state/SkinTone.h"

#include <array>
#include <charconv>

#include "platform/resources.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "state/Prefs.h"

namespace {
constexpr const char* kSelectedAvatar = "SELETED_AVATAR";
// Shared by bodySprite() and of(), so the name written and the name parsed stay in step.
constexpr std::string_view kBodyPrefix = "doll/body_";
// The skin of each avatar portrait, in the avatar order: light, fair, tan, deep, fair, medium, brown, light.
constexpr std::array<int, 8> kAvatarTones = {1, 1, 2, 4, 1, 3, 3, 1};

// Out of range falls back to 1, not to the nearest tone: 7 gives 1, not 4.
int clamped(int tone) {
    return tone >= 1 && tone <= SkinTone::kTones ? tone : 1;
}
}  // namespace

int SkinTone::ofAvatar(int avatar) {
    // Checked before the cast, since avatar 0 would become a huge index. Avatar 4 reads index 3,
    // tone 4.
    if (avatar < 1 || avatar > static_cast<int>(kAvatarTones.size())) return 1;
    return kAvatarTones[static_cast<std::size_t>(avatar - 1)];
}

int SkinTone::player() {
    return ofAvatar(Prefs::getInt(kSelectedAvatar, 1));
}

std::string SkinTone::bodySprite(int tone) {
    return std::string(kBodyPrefix) + std::to_string(clamped(tone));
}

std::string SkinTone::spaFaceSprite(int tone) {
    return "spa/face_" + std::to_string(clamped(tone));
}

int SkinTone::of(const glamora::Element& doll) {
    const glamora::Element* body = doll.find("body");
    const auto* image = body ? body->getComponent<glamora::Image>() : nullptr;
    if (!image) return 1;
    const std::string& name = image->sprite().name();
    if (name.rfind(kBodyPrefix, 0) != 0) return 1;
    int tone = 0;
    const char* digits = name.data() + kBodyPrefix.size();
    auto [end, error] = std::from_chars(digits, name.data() + name.size(), tone);
    // The digits must run to the end of the name: "doll/body_3" gives 3, "doll/body_3b" gives 1.
    return error == std::errc() && end == name.data() + name.size() ? clamped(tone) : 1;
}

void SkinTone::dress(glamora::Element& doll, int tone) {
    glamora::Element* body = doll.find("body");
    auto* image = body ? body->getComponent<glamora::Image>() : nullptr;
    if (!image) {
        glamora::Log::error("SkinTone: the figure " + doll.name() + " has no body picture");
        return;
    }
    image->setSprite(glamora::Engine::get().sprites().find(bodySprite(tone)));
}
