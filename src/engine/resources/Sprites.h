#pragma once
// Every sprite by its atlas-qualified name ("party/frock_3"). Built-in atlases are read from
// <assetDir>/atlases/<atlas>.json the first time one of their sprites is asked for (a page only when one of its
// sprites is first drawn, decoded on the page loader's workers); bundles add and remove theirs with
// loadAtlas/unloadAtlas. An atlas may have several pages (see AtlasIndex.h); a page that no sprite in use (held by an
// image or anything else) is on is released by releaseUnused, so a screen's pages leave with it and a screen holds
// only the pages it draws from. An unknown name gives an empty SpriteRef and a log line naming it.
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/resources/AtlasPage.h"
#include "engine/resources/PageLoader.h"
#include "engine/resources/SpriteRef.h"

namespace glamora {

class Renderer;
class PreparedTexture;

class Sprites {
public:
    // artScale 2 reads a built-in atlas from the 2x set (<assetDir>/atlases-2x/) where that set has it, for an
    // output that shows the canvas densely; the plain set otherwise. Either set's sprites fill the same rects.
    Sprites(Renderer* renderer, std::string assetDir, int artScale = 1);
    // Pixels per canvas unit from which the 2x set shows more than the plain one: the plain set's backgrounds are
    // drawn at half a pixel a unit, the 2x set's at one; past the geometric middle of the two, the 2x set is nearer.
    static constexpr float kDenseFrom = 0.71f;
    // The art set for an output showing the canvas at pixelsPerUnit: 2 from kDenseFrom on, else 1.
    static int artScaleFor(float pixelsPerUnit) { return pixelsPerUnit >= kDenseFrom ? 2 : 1; }
    static constexpr const char* kDenseFolder = "atlases-2x";
    int artScale() const { return m_artScale; }
    ~Sprites();
    Sprites(const Sprites&) = delete;
    Sprites& operator=(const Sprites&) = delete;

    SpriteRef find(std::string_view name);
    bool contains(std::string_view name);

    // The pictures of an atlas's pages by the file names its index gives them.
    using PageImages = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;
    // An atlas from a bundle: its index (see AtlasIndex.h) and its pages' PNGs, each page's image among them (false
    // and a log line when one is missing). source names it in messages. It
    // replaces a built-in atlas of that name. Several bundles may bring the same atlas (two content bundles built
    // together): the first one's stays, and each load is matched by an unload; the last unload takes it away.
    bool loadAtlas(std::string_view atlasName, std::string_view indexJson, PageImages images, std::string_view source);
    void unloadAtlas(std::string_view atlasName);
    bool isAtlasLoaded(std::string_view atlasName) const;
    // Whether the atlas of that name came from a bundle (loadAtlas) rather than the asset folder.
    bool isBundleAtlas(std::string_view atlasName) const;
    // The sprite names of an atlas, sorted (loads a built-in atlas when needed).
    std::vector<std::string> spriteNames(std::string_view atlasName);

    // A picture in a PNG file of its own (a screen capture) as a sprite named "picture/<file name>", scaled down on
    // decoding to fit within maxSize px (keeping its shape) when it is bigger. Only the file's header is read here;
    // the pixels decode on the page loader's workers when the sprite is first drawn and show from the first frame
    // after (no frame waits for them, unlike atlas pages: a gallery opens at once and its pictures come in as they
    // are ready); SpriteRef::failed() then tells a file that would not decode. Empty (logged) when the file cannot be
    // read, is no PNG or is larger than kMaxPictureSide either way. Not kept in the registry: the texture goes with the
    // last SpriteRef to it. `shownAs`, when given, is the file name the sprite is named by instead (a thumbnail shown
    // as its picture).
    SpriteRef loadPicture(const std::string& path, Vec2 maxSize, std::string_view shownAs = {});
    static constexpr int kMaxPictureSide = 8192;
    // Pictures decode on workers of their own, so an atlas page that a frame waits for never queues behind a
    // gallery's worth of captures.
    static constexpr unsigned kPictureWorkers = 2;

    // A built-in atlas's page (by its place in the index) of the plain set decoded elsewhere, begun before there was
    // a renderer (see AtlasPage::adopt); false when there is no such atlas or page, or the atlas is the 2x set's.
    bool adoptPage(std::string_view atlasName, std::size_t page, std::future<std::unique_ptr<PreparedTexture>> loading);
    // Whether an atlas page asked for is still being read or decoded (pictures from files do not count).
    bool anyLoading() const;
    // Uploads every atlas page asked for, waiting for those still decoding (they decode side by side).
    void finishLoading();
    // As finishLoading, waiting no later than deadline: pages still decoding then stay loading.
    void finishLoadingBy(std::chrono::steady_clock::time_point deadline);
    // Limits what uploads made without waiting, or by finishLoadingBy, may cost from now on (a page over it stays
    // loading until the limit is lifted or renewed); infinity lifts it.
    void limitUploads(double ms) { m_uploads.ms = ms; }
    // Releases the texture of every page none of whose sprites is held outside this registry, up to about maxBytes
    // of them (each call goes on from where the last stopped); true when none is left to release.
    bool releaseUnused(std::size_t maxBytes = SIZE_MAX);
    // The bytes the loaded pages' textures hold (pictures included), and which atlases those are.
    std::size_t textureBytes() const;
    std::vector<std::string> loadedAtlases() const;
    // The loaded pages by their files' stems ("ui", "ui-3"), atlas by atlas.
    std::vector<std::string> loadedPages() const;

private:
    struct Atlas {
        std::vector<std::shared_ptr<AtlasPage>> pages;
        std::map<std::string, std::shared_ptr<const SpriteData>, std::less<>> sprites;
        bool fromBundle = false;
        bool dense = false;   // read from the 2x set
        int bundleLoads = 0;  // loadAtlas calls not yet matched by unloadAtlas
    };
    Atlas* atlas(std::string_view atlasName);
    // index: the parsed index (anything else is refused with a log line naming source).
    bool addAtlas(const std::string& atlasName, const nlohmann::json& index, std::string_view source,
                  const std::function<std::vector<std::uint8_t>(const std::string& image)>& readImage);

    Renderer* m_renderer;
    std::string m_assetDir;
    int m_artScale = 1;
    PageLoader m_loader;
    PageLoader m_pictureLoader;
    UploadAllowance m_uploads;
    std::map<std::string, Atlas, std::less<>> m_atlases;
    std::vector<std::weak_ptr<AtlasPage>> m_pictures;  // those loadPicture made, while any is held
    std::set<std::string, std::less<>> m_missing;  // built-in atlases that could not be read, logged once
};

}  // namespace glamora
