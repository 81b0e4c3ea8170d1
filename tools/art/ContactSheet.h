#pragma once
// Renders an event's contact sheet headless: a row of whole outfits dressed the way the opponent is dressed, then
// one row per category with every item on the doll (face items close up), each labelled with its name, score and
// price. It composites the packed atlas sprites exactly as a doll-sized element would, so it shows what the game
// will show, layer order included.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Surface.h"

namespace glamora::art {

class ContactSheet {
public:
    ContactSheet(std::string atlasDir, const std::string& manifestPath, const std::string& cataloguePath,
                 std::string event);
    ~ContactSheet();
    void render(const std::string& outPath);

private:
    struct SpriteRef;
    struct Slot;
    struct Layer {
        std::string prefix, sprite;
    };

    const SpriteRef& sprite(const std::string& name);
    void drawDoll(cairo_t* cr, std::vector<Layer> layers, double x, double y, double w, double h, PixelRect view);
    PixelRect categoryView(const Slot& slot);
    std::vector<std::vector<Layer>> outfits();
    std::string itemSprite(const std::string& prefix, int n) const;

    std::string m_atlasDir, m_event;
    std::vector<Slot> m_slots;
    std::map<std::string, std::pair<int, int>> m_catalogue;  // name -> score, price (0 when free)
    std::map<std::string, std::unique_ptr<Surface>> m_pages;
    std::map<std::string, SpriteRef> m_sprites;
};

}  // namespace glamora::art
