/*
 * Holds the fixed table of clothing and make-up categories and turns Wardrobe.json into the
 * pictures of one scene. picturesOf reads the text and hands it to parse, which walks the table
 * and fills one Pictures record per category. Those records then go to pictureName, which builds a
 * sprite name from atlas, prefix and number, and to loadList, which looks up a sprite for each
 * item. The table and the parsed array are both indexed by the Category value, so the table's rows
 * must stay in the enum's order.
 */
#include "dressup/Wardrobe.h"

#include "platform/json.h"
#include "platform/system.h"

namespace {
using C = Category;
constexpr CategorySet kNone = 0;
}  // namespace

// Two exclusions work one way only: a tikka takes off the cap but a cap leaves the tikka on, and a frock takes off
// the jeans but jeans leave the frock on (she may wear jeans under a frock). A jacket and a shirt take each other
// off; skirts and jeans leave shirts and jackets on. Clothing conflicts are settled on the player's figure only.
const std::array<CategoryInfo, kCategoryCount> Wardrobe::kCategories = {{
    {C::Caps, "AllCaps", "img_Cap", "ShowCap", "cap", categories({C::HairBand}), categories({C::HairBand}), true},
    {C::Blush, "AllBlush", "img_Blush", "ShowBlush", "blush", kNone, kNone, true},
    {C::Earing, "AllEaring", "img_Earing", "ShowEaring", "earing", kNone, kNone, true},
    {C::Eyelashes, "AllEyelashes", "img_Eyelashes", "ShowEyelashes", "eyelashes", kNone, kNone, true},
    {C::EyeShades, "AllEyeShades", "img_EyeShades", "ShowEyeShades", "eyeshade", kNone, kNone, true},
    {C::Lens, "AllLens", "img_Lens", "ShowLens", "lens", kNone, kNone, true},
    {C::HairBand, "AllHairBand", "img_HairBand", "ShowHairBand", "hairband", categories({C::Caps}),
     categories({C::Caps}), true},
    {C::Lipstick, "AllLipstick", "img_Lipstick", "ShowLipstick", "lipstick", kNone, kNone, true},
    {C::Mask, "AllMask", "img_Mask", "ShowMask", "mask", categories({C::Glasses}), categories({C::Glasses}), true},
    {C::Necklace, "AllNecklace", "img_Necklace", "ShowNecklace", "necklace", kNone, kNone, true},
    {C::NosePin, "AllNosePin", "img_NosePin", "ShowNosePin", "nosepin", kNone, kNone, true},
    {C::Tikka, "AllTikka", "img_Tikka", "ShowTikka", "tikka", categories({C::Caps}), categories({C::Caps}), true},
    {C::Viels, "AllViels", "img_Viels", "ShowViels", "viels", kNone, kNone, true},
    {C::CloseEyes, "AllCloseEyes", "img_CloseEyes", nullptr, "closeEyes", kNone, kNone, false},
    {C::Eyebrow, "AllEyebrow", "img_Eyebrow", "ShowEyebrow", "eyebrow", kNone, kNone, true},
    {C::Frocks, "AllFrocks", "img_Frock", "ShowFrock", "frock",
     categories({C::Jackets, C::Shirts, C::Sarhi, C::Skirts, C::Jeans, C::WeddingDress}), kNone, false},
    {C::Jeans, "AllJeans", "img_Jeans", "ShowJeans", "jeans", categories({C::Skirts, C::Sarhi, C::WeddingDress}),
     kNone, false},
    {C::Hair, "AllHair", "img_Hair", "ShowHair", "hair", kNone, kNone, false},
    {C::Glasses, "AllGlasses", "img_Glasses", "ShowGlasses", "glasses", categories({C::Mask}), categories({C::Mask}),
     true},
    {C::HandBag, "AllHandBag", "img_HandBag", "ShowHandBag", "handBag", kNone, kNone, false},
    {C::Sarhi, "AllSarhi", "img_Sarhi", "ShowSarhi", "sarhi",
     categories({C::Jackets, C::Shirts, C::Frocks, C::WeddingDress, C::Jeans, C::Skirts}), kNone, false},
    {C::Shirts, "AllShirts", "img_Shirt", "ShowShirts", "shirt",
     categories({C::Jackets, C::Frocks, C::WeddingDress, C::Sarhi}), kNone, false},
    {C::Shoes, "AllShoes", "img_Shoes", "ShowShoes", "shoes", kNone, kNone, false},
    {C::Skirts, "AllSkirts", "img_Skirt", "ShowSkirts", "skirt",
     categories({C::Sarhi, C::WeddingDress, C::Jeans, C::Frocks}), kNone, false},
    {C::WeddingDress, "AllWeddingDress", "img_WeddingDress", "ShowWeddingDress", "weddingDress",
     categories({C::Sarhi, C::Jeans, C::Frocks, C::Skirts, C::Jackets, C::Shirts}), kNone, false},
    {C::Jackets, "AllJackets", "img_jacket", "ShowJackets", "jacket",
     categories({C::Sarhi, C::Frocks, C::WeddingDress, C::Shirts}), kNone, false},
    {C::Gloves, "AllGloves", "img_Gloves", "ShowGloves", "gloves", kNone, kNone, true},
    {C::Socks, "AllSocks", "img_Socks", "ShowSocks", "socks", kNone, kNone, true},
}};

// The reason for a failed parse is logged here, since parse itself only fills in error and so can
// run without the engine.
std::optional<std::array<Wardrobe::Pictures, kCategoryCount>> Wardrobe::picturesOf(std::string_view sceneName) {
    glamora::TextResources resources(glamora::Engine::get().config().assetDir);
    std::optional<std::string> text = resources.read("Wardrobe");
    if (!text) return std::nullopt;
    std::string error;
    auto pictures = parse(*text, sceneName, error);
    if (!pictures) glamora::Log::error("Wardrobe: " + error);
    return pictures;
}

std::optional<std::array<Wardrobe::Pictures, kCategoryCount>> Wardrobe::parse(std::string_view text,
                                                                              std::string_view sceneName,
                                                                              std::string& error) {
    // With exceptions off, text that is not JSON comes back as a discarded value, which the next
    // test turns into an error instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "Wardrobe.json is not a JSON object";
        return std::nullopt;
    }
    auto events = doc.find("events");
    if (events == doc.end() || !events->is_object() || !events->contains(sceneName)) {
        error = "Wardrobe.json has no pictures for " + std::string(sceneName);
        return std::nullopt;
    }
    const nlohmann::json& scene = (*events)[std::string(sceneName)];
    // Each record starts at first 1 and count 0, and a category the scene does not list keeps
    // that, so loadList gives it an empty list.
    std::array<Pictures, kCategoryCount> out{};
    for (const CategoryInfo& info : kCategories) {
        auto entry = scene.find(info.prefix);
        if (entry == scene.end()) continue;
        Pictures& p = out[static_cast<std::size_t>(info.category)];
        // The object test comes first because the lookups by key need an object. The count may be
        // 0 to 1000; loadList looks up that many sprites, so this also bounds its work.
        if (!entry->is_object() || !(*entry)["atlas"].is_string() || !(*entry)["first"].is_number_integer() ||
            !(*entry)["count"].is_number_integer() || (*entry)["count"].get<int>() < 0 ||
            (*entry)["count"].get<int>() > 1000) {
            // One bad entry fails the whole scene: the categories already filled in are dropped
            // with out, and error names the scene and prefix.
            error = "Wardrobe.json: " + std::string(sceneName) + "/" + info.prefix + " is not {atlas, first, count}";
            return std::nullopt;
        }
        p.atlas = (*entry)["atlas"].get<std::string>();
        p.first = (*entry)["first"].get<int>();
        p.count = (*entry)["count"].get<int>();
    }
    return out;
}

// n is not checked against the count here; loadList keeps it between 1 and count.
std::string Wardrobe::pictureName(const Pictures& pictures, const CategoryInfo& info, int n, int tone) {
    std::string prefix = info.prefix;
    // The closed lids are drawn in every skin tone: closeEyes_<k> in the first, closeEyes_tone<t>_<k> in the others.
    if (info.category == Category::CloseEyes && tone > 1) prefix += "_tone" + std::to_string(tone);
    // Item 1 is the picture numbered first itself, hence the minus 1: with first 5, item 3 is
    // picture 7, which for closed eyes in tone 2 ends in closeEyes_tone2_7.
    return pictures.atlas + "/" + prefix + "_" + std::to_string(pictures.first + n - 1);
}

// No tone is passed, so the default of 1 applies and a thumbnail is named after the first tone's
// picture, even for the closed eyes.
std::string Wardrobe::thumbnailName(const Pictures& pictures, const CategoryInfo& info, int n) {
    return pictureName(pictures, info, n) + "_thumb";
}

std::vector<glamora::SpriteRef> Wardrobe::loadList(const Pictures& pictures, const CategoryInfo& info, int tone) {
    std::vector<glamora::SpriteRef> list;
    list.reserve(static_cast<std::size_t>(pictures.count));
    auto& sprites = glamora::Engine::get().sprites();
    // Entry n - 1 must hold item n, so the result of find is pushed for each n without a test;
    // skipping one would shift the later items to the wrong pictures.
    for (int n = 1; n <= pictures.count; ++n) list.push_back(sprites.find(pictureName(pictures, info, n, tone)));
    return list;
}
