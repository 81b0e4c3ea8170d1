/*
 * Turns sprite names into shared records tied to atlas pages, reading an atlas's index when it is
 * first asked for and leaving the pictures to the pages' own loading. Lookups go through atlas(),
 * which serves a registered atlas or reads a built-in one; that path and loadAtlas both end in
 * addAtlas, which checks the whole index before it changes the registry. Registry and sprite
 * records share the pages, so a page leaving the registry is unloaded explicitly, not just
 * dropped. Pictures from loose files bypass the atlas map and are tracked by weak pointers alone.
 */
#include "engine/resources/Sprites.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/device/Backend.h"
#include "engine/core/Log.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/AtlasPage.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"

namespace glamora {

Sprites::Sprites(Renderer* renderer, std::string assetDir, int artScale)
    : m_renderer(renderer),
      m_assetDir(std::move(assetDir)),
      m_artScale(artScale),
      m_loader([renderer] {
          // Null is allowed for the renderer, hence the check. The callback captures the pointer
          // itself and not this, so it does not depend on a registry still under construction.
          if (renderer) renderer->endPreparingThread();
      }),
      m_pictureLoader(
          [renderer] {
              if (renderer) renderer->endPreparingThread();
          },
          kPictureWorkers) {}

Sprites::~Sprites() {
    // Pages may outlive the registry in SpriteRefs; none may call the renderer after this.
    for (auto& [name, atlas] : m_atlases)
        for (auto& page : atlas.pages) page->unload();
    // A picture whose last SpriteRef is gone fails to lock and needs nothing more.
    for (const auto& picture : m_pictures)
        if (auto page = picture.lock()) page->unload();
}

bool Sprites::adoptPage(std::string_view atlasName, std::size_t page,
                        std::future<std::unique_ptr<PreparedTexture>> loading) {
    // This may read the atlas's index from disk, so a page can be adopted before any of its
    // sprites is asked for.
    Atlas* a = atlas(atlasName);
    // A 2x atlas is refused because the pixels handed in are the plain set's, while its rects come
    // from the 2x index. On refusal the future is destroyed with the parameter.
    if (!a || a->dense || page >= a->pages.size()) return false;
    a->pages[page]->adopt(std::move(loading));
    return true;
}

bool Sprites::anyLoading() const {
    return std::any_of(m_atlases.begin(), m_atlases.end(), [](const auto& a) {
        return std::any_of(a.second.pages.begin(), a.second.pages.end(), [](const auto& p) { return p->isLoading(); });
    });
}

void Sprites::finishLoading() {
    for (auto& [name, atlas] : m_atlases)
        for (auto& page : atlas.pages) page->finish(true);
}

// The deadline is one point in time shared by all the pages, so the waits do not add up page by
// page.
void Sprites::finishLoadingBy(std::chrono::steady_clock::time_point deadline) {
    for (auto& [name, atlas] : m_atlases)
        for (auto& page : atlas.pages) page->finishBy(deadline);
}

bool Sprites::releaseUnused(std::size_t maxBytes) {
    std::vector<const AtlasPage*> used;
    std::size_t released = 0;
    for (auto& [name, atlas] : m_atlases) {
        used.clear();
        // The atlas's own map holds each record once, so a use count above 1 means something
        // outside holds the sprite and its page must stay.
        for (const auto& [spriteName, sprite] : atlas.sprites)
            if (sprite.use_count() > 1) used.push_back(sprite->page.get());
        for (auto& page : atlas.pages) {
            if (!(page->isLoaded() || page->isLoading()) ||
                std::find(used.begin(), used.end(), page.get()) != used.end())
                continue;
            // The limit is tested before a release, not after, so the total can pass it by part of
            // a page: with maxBytes at 10 MB and unused pages of 8 MB, two go (16 MB) and the
            // third returns false. False therefore means that a releasable page was left.
            if (released >= maxBytes) return false;
            released += page->textureBytes();
            // The page object stays in the atlas with its sprites still pointing at it, unlike in
            // unloadAtlas, where the atlas goes too.
            page->release();
        }
    }
    return true;
}

std::vector<std::string> Sprites::loadedAtlases() const {
    std::vector<std::string> names;
    for (const auto& [name, atlas] : m_atlases)
        if (std::any_of(atlas.pages.begin(), atlas.pages.end(), [](const auto& p) { return p->isLoaded(); }))
            names.push_back(name);
    return names;
}

std::vector<std::string> Sprites::loadedPages() const {
    std::vector<std::string> names;
    for (const auto& [name, atlas] : m_atlases)
        for (const auto& page : atlas.pages)
            if (page->isLoaded()) names.push_back(page->atlasName());
    return names;
}

std::size_t Sprites::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, atlas] : m_atlases)
        for (const auto& page : atlas.pages) bytes += page->textureBytes();
    for (const auto& picture : m_pictures)
        if (auto page = picture.lock()) bytes += page->textureBytes();
    return bytes;
}

namespace {

// The pixel size a PNG's header gives (the signature, then the IHDR chunk); nullopt when it is no PNG.
std::optional<Vec2> pngHeaderSize(const std::string& path) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the size: signature at 0, chunk length at 8, chunk type at 12,
    // width at 16, height at 20. A shorter file fails the read and counts as no PNG.
    std::uint8_t header[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (!std::equal(kSignature, kSignature + 8, header) || !std::equal(header + 12, header + 16, "IHDR"))
        return std::nullopt;
    // Bytes 00 00 04 00 give 1024. The casts come before the shifts so that a high first byte does
    // not shift into the sign bit of an int.
    auto bigEndian = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return Vec2{float(bigEndian(16)), float(bigEndian(20))};
}

}  // namespace

SpriteRef Sprites::loadPicture(const std::string& path, Vec2 maxSize, std::string_view shownAs) {
    const std::optional<Vec2> size = pngHeaderSize(path);
    if (!size) {
        Log::error("Sprites: " + path + " is not a PNG picture that can be read");
        return {};
    }
    // Refusing a zero side here keeps the divisions below valid, and an oversized claim is stopped
    // before a page exists to decode it.
    if (size->x < 1 || size->y < 1 || size->x > kMaxPictureSide || size->y > kMaxPictureSide) {
        Log::error("Sprites: " + path + " claims a size of " + std::to_string(int(size->x)) + " x " +
                   std::to_string(int(size->y)) + " px, which no picture of the game has");
        return {};
    }
    // Scaled to fit, never up; at least a pixel each way.
    const float scale = std::min({1.0f, maxSize.x / size->x, maxSize.y / size->y});
    // 4000 x 3000 into 400 x 400 scales by 0.1 to 400 x 300. A 5000 x 10 strip into 100 x 100
    // scales by 0.02, and its height of 0.2 rounds to 0 and is raised to 1.
    const Vec2 shown{std::max(1.0f, std::round(size->x * scale)), std::max(1.0f, std::round(size->y * scale))};
    const std::string name =
        "picture/" + (shownAs.empty() ? std::filesystem::path(path).filename().string() : std::string(shownAs));
    // The path is captured by copy because the read happens after this call returns. The last
    // argument tells the page that its size differs from the file's, so the decoded picture has to
    // be scaled.
    auto page = std::make_shared<AtlasPage>(
        name, shown, m_renderer, [path] { return readFileBytes(path); }, &m_pictureLoader,
        shown.x != size->x || shown.y != size->y);
    // Sweeping dead entries on each new picture keeps the list from growing with every capture
    // ever shown.
    std::erase_if(m_pictures, [](const auto& picture) { return picture.expired(); });
    m_pictures.push_back(page);
    auto data = std::make_shared<SpriteData>();
    data->name = name;
    data->rect = {0, 0, shown.x, shown.y};
    data->sourceSize = shown;
    data->page = std::move(page);
    return SpriteRef(std::move(data));
}

// The pointer returned stays good until that atlas is erased, since adding others to a std::map
// does not move its entries.
Sprites::Atlas* Sprites::atlas(std::string_view atlasName) {
    if (auto it = m_atlases.find(atlasName); it != m_atlases.end()) return &it->second;
    // A built-in atlas that failed once is answered from here, without another disk read or log
    // line, until addAtlas succeeds for that name.
    if (m_missing.count(atlasName)) return nullptr;
    if (!isSafeFileName(atlasName)) {
        Log::error("Sprites: \"" + std::string(atlasName) + "\" is not an atlas name");
        return nullptr;
    }
    std::string name(atlasName);
    std::string dir = m_assetDir + "/atlases/";
    std::optional<std::string> text;
    // dir changes only when the 2x index was really read. An atlas missing from that set falls
    // back to the plain one, and its pages are read from the folder its index came from.
    if (m_artScale == 2) {
        const std::string dense = m_assetDir + "/" + kDenseFolder + "/";
        if ((text = readFileText(dense + name + ".json"))) dir = dense;
    }
    if (!text) text = readFileText(dir + name + ".json");
    if (!text) {
        m_missing.insert(name);
        Log::error("Sprites: no atlas \"" + name + "\" (" + dir + name + ".json)");
        return nullptr;
    }
    // Parsing with exceptions off turns broken JSON into a discarded value, which addAtlas refuses
    // as not an object.
    if (!addAtlas(name, nlohmann::json::parse(*text, nullptr, false), dir + name + ".json",
                  [dir](const std::string& image) { return readFileBytes(dir + image); })) {
        m_missing.insert(name);
        return nullptr;
    }
    Atlas& added = m_atlases.find(name)->second;
    added.dense = dir != m_assetDir + "/atlases/";
    return &added;
}

// Everything is built in a local Atlas and moved in at the end, so a failure at any sprite leaves
// the registry, and an earlier atlas of the same name, as they were.
bool Sprites::addAtlas(const std::string& atlasName, const nlohmann::json& index, std::string_view source,
                       const std::function<std::vector<std::uint8_t>(const std::string& image)>& readImage) {
    auto fail = [&](const std::string& why) {
        Log::error("Sprites: " + std::string(source) + ": " + why);
        return false;
    };
    if (!index.is_object()) return fail("not a JSON object");
    auto sprites = index.find("sprites");
    if (sprites == index.end() || !sprites->is_object()) return fail("no \"sprites\" object");
    std::string why;
    const auto pages = atlasPagesOf(index, why);
    if (!pages) return fail(why);
    Atlas atlas;
    for (std::size_t i = 0; i < pages->size(); ++i) {
        const std::string image = (*pages)[i].image;
        // Messages name a page by its file's stem: "ui" for a one-page atlas, "ui-2" for its third page.
        const std::string pageName =
            image.size() > 4 && image.ends_with(".png") ? image.substr(0, image.size() - 4) : image;
        atlas.pages.push_back(std::make_shared<AtlasPage>(
            pageName, (*pages)[i].size, m_renderer, [readImage, image] { return readImage(image); }, &m_loader));
        // All atlas pages point at the one allowance, so limitUploads reaches them at once; pages
        // made by loadPicture are not given it.
        atlas.pages.back()->limitUploadsBy(&m_uploads);
    }
    for (auto& [name, s] : sprites->items()) {
        if (!s.is_object()) return fail("sprite \"" + name + "\" is not an object");
        // find() picks the atlas by the part before the first slash, so a sprite under another
        // prefix could not be reached. For atlas "ui", "ui/ok" passes and "ui/" fails, having
        // nothing after the slash.
        if (name.rfind(atlasName + "/", 0) != 0 || name.size() == atlasName.size() + 1)
            return fail("sprite \"" + name + "\" is not named \"" + atlasName + "/<stem>\"");
        const auto page = spritePageOf(s, atlas.pages.size());
        if (!page) return fail("sprite \"" + name + "\" is on no page of the atlas");
        auto data = std::make_shared<SpriteData>();
        data->name = name;
        data->rect = {indexNumber(s, "x"), indexNumber(s, "y"), indexNumber(s, "w"), indexNumber(s, "h")};
        data->offset = {indexNumber(s, "offsetX"), indexNumber(s, "offsetY")};
        data->sourceSize = {indexNumber(s, "sourceW"), indexNumber(s, "sourceH")};
        if (data->sourceSize.x <= 0 || data->sourceSize.y <= 0) data->sourceSize = {data->rect.w, data->rect.h};
        // Anything not above zero leaves the default of 1, so sizes can be divided by the density.
        if (const float density = indexNumber(s, "density"); density > 0) data->density = density;
        if (auto b = s.find("border"); b != s.end()) {
            if (!b->is_array() || b->size() != 4) return fail("sprite \"" + name + "\": border is not [l, t, r, b]");
            for (int i = 0; i < 4; ++i) data->border[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0.0f;
        }
        if (auto o = s.find("opaque"); o != s.end() && o->is_boolean()) data->opaque = o->get<bool>();
        data->page = atlas.pages[*page];
        atlas.sprites.emplace(name, std::move(data));
    }
    // SpriteRefs may keep the old records and their pages alive, so the textures are dropped here
    // and not left to the last reference.
    if (auto old = m_atlases.find(atlasName); old != m_atlases.end())
        for (auto& page : old->second.pages) page->unload();
    m_atlases[atlasName] = std::move(atlas);
    m_missing.erase(atlasName);
    return true;
}

SpriteRef Sprites::find(std::string_view name) {
    auto slash = name.find('/');
    if (slash == std::string_view::npos || slash == 0) {
        Log::error("Sprites: \"" + std::string(name) + "\" is not an atlas-qualified sprite name");
        return {};
    }
    Atlas* a = atlas(name.substr(0, slash));
    if (!a) return {};
    auto it = a->sprites.find(name);
    if (it == a->sprites.end()) {
        Log::error("Sprites: no sprite \"" + std::string(name) + "\"");
        return {};
    }
    return SpriteRef(it->second);
}

bool Sprites::contains(std::string_view name) {
    auto slash = name.find('/');
    if (slash == std::string_view::npos) return false;
    Atlas* a = atlas(name.substr(0, slash));
    return a && a->sprites.count(name);
}

bool Sprites::loadAtlas(std::string_view atlasName, std::string_view indexJson, PageImages images,
                        std::string_view source) {
    if (auto it = m_atlases.find(atlasName); it != m_atlases.end() && it->second.fromBundle) {
        ++it->second.bundleLoads;
        return true;
    }
    // Every page the index names must have come with it, so that a page never turns out missing when first drawn.
    const nlohmann::json index = nlohmann::json::parse(indexJson, nullptr, false);
    std::string why;
    // A broken index gives no pages and skips this check; addAtlas then refuses it and logs why.
    if (const auto pages = atlasPagesOf(index, why))
        for (const auto& page : *pages)
            if (!images.count(page.image)) {
                Log::error("Sprites: " + std::string(source) + ": no picture \"" + page.image + "\" for its page");
                return false;
            }
    // Every page's reader holds a share of this one map, so the PNG bytes are not copied per page
    // and outlive this call.
    auto shared = std::make_shared<const PageImages>(std::move(images));
    if (!addAtlas(std::string(atlasName), index, source, [shared](const std::string& image) {
            auto it = shared->find(image);
            return it != shared->end() ? it->second : std::vector<std::uint8_t>{};
        }))
        return false;
    // addAtlas moved in a fresh Atlas, so the bundle marks can only be set afterwards.
    Atlas& atlas = m_atlases.find(atlasName)->second;
    atlas.fromBundle = true;
    atlas.bundleLoads = 1;
    return true;
}

void Sprites::unloadAtlas(std::string_view atlasName) {
    auto it = m_atlases.find(atlasName);
    if (it == m_atlases.end()) return;
    // After two loads the first unload lowers the count to 1 and stops; the second reaches 0 and
    // removes the atlas. A built-in atlas skips the count and goes at once.
    if (it->second.fromBundle && --it->second.bundleLoads > 0) return;
    for (auto& page : it->second.pages) page->unload();
    m_atlases.erase(it);
}

// Tells whether the index is registered, not whether any page has a texture; loadedAtlases()
// answers that.
bool Sprites::isAtlasLoaded(std::string_view atlasName) const {
    return m_atlases.count(atlasName) != 0;
}

bool Sprites::isBundleAtlas(std::string_view atlasName) const {
    auto it = m_atlases.find(atlasName);
    return it != m_atlases.end() && it->second.fromBundle;
}

std::vector<std::string> Sprites::spriteNames(std::string_view atlasName) {
    std::vector<std::string> names;
    if (Atlas* a = atlas(atlasName))
        for (const auto& [name, s] : a->sprites) names.push_back(name);
    return names;
}

}  // namespace glamora
