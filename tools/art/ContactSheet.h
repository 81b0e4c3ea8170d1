#pragma once
// Renders contact sheets headless from the packed atlases, so a maintainer sees the art the way the game will show it.
// An event's wardrobe sheet: a row of whole outfits dressed the way the opponent is dressed, then one row per
// category with every item on the doll (face items close up), each labelled with its name, score and price; the
// sprites are composited exactly as a doll-sized element would, layer order included. The UI kit sheet: every
// sprite of the given atlases on a checker, labelled with its name and source size, the nine-slice ones also
// stretched the way a sliced image stretches them, their border lines marked. The doll sheet: the bare doll in every
// skin tone.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Surface.h"

namespace glamora::art {

class ContactSheet {
public:
    explicit ContactSheet(std::string atlasDir);
    ~ContactSheet();
    void renderWardrobe(const std::string& event, const std::string& manifestPath, const std::string& cataloguePath,
                        const std::string& outPath);
    // Writes the pages beside listPath with its stem: <stem>.png, or <stem>-1.png, <stem>-2.png … when one page
    // would grow past 8000 px; listPath itself says which sprite is where on which page.
    void renderKit(const std::vector<std::string>& atlases, const std::string& listPath);
    // The doll alone: whole in every skin tone, her face close up in every skin tone, then, a row per skin tone,
    // her face with each closed-eye entry of that tone (bare lids and one per eye shade), so the parts every screen
    // puts under the clothes are seen together.
    void renderDolls(const std::string& outPath);

private:
    struct SpriteRef;
    struct Slot;
    struct KitPage;
    struct Layer {
        std::string prefix, sprite;
    };

    const SpriteRef& sprite(const std::string& name);
    std::vector<std::string> atlasSprites(const std::string& atlas);
    void loadAtlas(const std::string& atlas);
    void drawDoll(cairo_t* cr, std::vector<Layer> layers, double x, double y, double w, double h, PixelRect view);
    PixelRect categoryView(const Slot& slot);
    std::vector<std::vector<Layer>> outfits();
    std::string itemSprite(const std::string& prefix, int n) const;
    std::vector<KitPage> layoutKit(const std::vector<std::string>& atlases);

    std::string m_atlasDir;
    std::map<std::string, std::vector<std::unique_ptr<Surface>>> m_pages;  // atlas -> its pages
    std::map<std::string, SpriteRef> m_sprites;
    // The event whose wardrobe is being drawn.
    std::string m_event;
    std::vector<Slot> m_slots;
    std::map<std::string, std::pair<int, int>> m_catalogue;  // name -> score, price (0 when free)
};

}  // namespace glamora::art
