#pragma once
// Builds element trees from layout JSON (assets/layouts/README.md is the format): elements, components made by
// type name through the ComponentRegistry, field values (every required binding checked), button actions, prefabs
// with parameters (each file parsed once per load), repeats over counts and records, shared styles and colours.
// A load is all or nothing: every error is logged as "<file>: <JSON path>: <what>" and nothing is built, so a broken
// layout never half-replaces a screen.
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/PrefabShelf.h"

namespace glamora {

class Element;
class Scene;
class Sprites;
class AudioClips;

class LayoutLoader {
public:
    using Roots = std::vector<std::unique_ptr<Element>>;

    // Prefabs come from loaded bundles (prefabs()), else from <layoutDir>/prefabs/<Name>.json. sprites and clips
    // may be null (no asset lookups).
    LayoutLoader(std::string layoutDir, Sprites* sprites, AudioClips* clips);
    ~LayoutLoader();

    // Parses and builds in one go. lookup: scenes whose roots absolute paths may also name (after the new roots).
    std::optional<Roots> load(std::string_view text, std::string_view fileName,
                              const std::vector<const Scene*>& lookup = {});
    // Parsing alone (nullopt and logged when it is not JSON), then building a parsed layout in one go.
    std::optional<nlohmann::json> parse(std::string_view text, std::string_view fileName);
    // owner: the bundle the layout came from, whose prefabs are looked up first.
    std::optional<Roots> build(nlohmann::json layout, std::string_view fileName,
                               const std::vector<const Scene*>& lookup = {},
                               PrefabShelf::Owner owner = PrefabShelf::kNoOwner);
    // A prefab instantiated under parent at run time (its behaviours wake when parent is live); nullptr on error.
    Element* instantiate(std::string_view prefabName, Element& parent);

    // ---- a build spread over several calls (opening a scene in the background) ----
    // One layout's build in progress.
    class Build;
    struct BuildDeleter {
        void operator()(Build* build) const;
    };
    using BuildPtr = std::unique_ptr<Build, BuildDeleter>;
    // Parsing alone, touching nothing else: any thread may call it. On failure error says why, with the file.
    static std::optional<nlohmann::json> parseText(std::string_view text, std::string_view fileName,
                                                   std::string& error);
    // Works out repeats, prefabs, parameters and styles; reads files but touches no engine object, so any thread
    // may run it. Its errors are reported by finish().
    BuildPtr expand(nlohmann::json layout, std::string_view fileName, const std::vector<const Scene*>& lookup,
                    PrefabShelf::Owner owner = PrefabShelf::kNoOwner) const;
    // Makes up to budget more elements and their components, then (once all exist) sets the fields of up to
    // budget components (main thread); true once all is done or the build has failed. The tree stays detached and
    // asleep.
    bool construct(Build& build, std::size_t budget);
    // How much of that is done, 0..1.
    static float builtFraction(const Build& build);
    // Sets whatever fields are left and binds every action, then hands over the roots; nullopt (and logged) on any
    // error.
    std::optional<Roots> finish(Build& build);

    // The errors of the last load, each "<file>: <JSON path>: <what>".
    const std::vector<std::string>& errors() const { return m_errors; }
    // The prefabs loaded bundles brought.
    PrefabShelf& prefabs() { return *m_prefabShelf; }

private:
    std::string m_layoutDir;
    std::shared_ptr<PrefabShelf> m_prefabShelf;  // shared with builds expanding on workers
    Sprites* m_sprites;
    AudioClips* m_clips;
    std::vector<std::string> m_errors;
};

}  // namespace glamora
