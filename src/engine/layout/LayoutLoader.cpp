/*
 * Turns layout JSON into detached element trees in stages: parse, expand, construct, finish. A
 * Build object carries the state from one stage to the next, so a caller can spread construct over
 * several calls, while load and build run the stages in one go. Errors gather in the build's
 * context, and finish copies them to m_errors and refuses the roots if there are any. instantiate
 * takes the same path for a single prefab and hangs the result under a parent.
 */
#include "engine/layout/LayoutLoader.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutBuild.h"
#include "engine/layout/LayoutContext.h"
#include "engine/layout/LayoutValue.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"
#include "engine/core/Scene.h"

namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// Parses layout JSON, refusing nesting deeper than kMaxJsonDepth; throws json::exception or std::runtime_error.
json layoutbuild::parseBounded(std::string_view text) {
    // The parser calls this as it goes, so the throw stops a too deeply nested text early.
    // Returning true keeps the value just read.
    return json::parse(text, [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth) throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth));
        return true;
    });
}

LayoutLoader::LayoutLoader(std::string layoutDir, Sprites* sprites, AudioClips* clips)
    : m_layoutDir(std::move(layoutDir)),
      m_prefabShelf(std::make_shared<PrefabShelf>()),
      m_sprites(sprites),
      m_clips(clips) {}

LayoutLoader::~LayoutLoader() = default;

std::optional<json> LayoutLoader::parseText(std::string_view text, std::string_view fileName, std::string& error) {
    try {
        return parseBounded(text);
    } catch (const std::exception& e) {
        error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
}

std::optional<json> LayoutLoader::parse(std::string_view text, std::string_view fileName) {
    m_errors.clear();
    std::string error;
    auto parsed = parseText(text, fileName, error);
    if (!parsed) {
        Log::error(error);
        m_errors.push_back(error);
    }
    return parsed;
}

std::optional<LayoutLoader::Roots> LayoutLoader::load(std::string_view text, std::string_view fileName,
                                                      const std::vector<const Scene*>& lookup) {
    auto layout = parse(text, fileName);
    if (!layout) return std::nullopt;
    return build(std::move(*layout), fileName, lookup);
}

std::optional<LayoutLoader::Roots> LayoutLoader::build(nlohmann::json layout, std::string_view fileName,
                                                       const std::vector<const Scene*>& lookup,
                                                       PrefabShelf::Owner owner) {
    auto b = expand(std::move(layout), fileName, lookup, owner);
    // construct also returns true for a failed build, so the loop ends either way and finish
    // reports the errors.
    while (!construct(*b, SIZE_MAX)) {
    }
    return finish(*b);
}

LayoutLoader::BuildPtr LayoutLoader::expand(nlohmann::json layout, std::string_view fileName,
                                            const std::vector<const Scene*>& lookup, PrefabShelf::Owner owner) const {
    BuildPtr b(new Build(std::string(fileName), m_layoutDir, m_prefabShelf, owner, m_sprites, m_clips, lookup));
    // The log must be held before expandLayout runs, since expansion may be on a worker; construct
    // or finish releases it.
    b->context().holdLog();
    b->expandLayout(std::move(layout));
    return b;
}

bool LayoutLoader::construct(Build& build, std::size_t budget) {
    build.context().releaseLog();
    if (build.failed()) return true;
    std::size_t before = build.constructedCount();
    if (!build.construct(budget)) return false;
    // Elements and fields share one budget: with 50 allowed and the last 30 elements made, 20
    // components may still get fields. The comparison keeps the unsigned subtraction from
    // wrapping.
    std::size_t made = build.constructedCount() - before;
    return build.setFields(budget > made ? budget - made : 0);
}

// Elements fill the first half and fields the second: 30 of 60 elements give 0.25; all elements
// and 10 of 40 components give 0.625. A count of zero is taken as done, which avoids dividing by
// it.
float LayoutLoader::builtFraction(const Build& build) {
    float made = build.elementCount() ? static_cast<float>(build.constructedCount()) / build.elementCount() : 1.0f;
    float set = build.componentCount() ? static_cast<float>(build.fieldsSetCount()) / build.componentCount() : 1.0f;
    return made < 1 ? made / 2 : 0.5f + set / 2;
}

// Makes no elements, so construct must have returned true first. Setting the remaining fields can
// add errors, which is why failure is tested again afterwards.
std::optional<LayoutLoader::Roots> LayoutLoader::finish(Build& build) {
    build.context().releaseLog();
    if (!build.failed()) {
        build.setFields(SIZE_MAX);
        build.refreshFieldsIfStale();
    }
    m_errors = build.context().errors();
    if (build.failed()) {
        Log::error(build.context().file() + ": not loaded (" + std::to_string(m_errors.size()) + " errors)");
        return std::nullopt;
    }
    return build.takeRoots();
}

void LayoutLoader::BuildDeleter::operator()(Build* b) const {
    delete b;
}

// Absolute paths can also reach the parent's scene, if it has one. The prefab must yield exactly
// one root; the parent takes ownership of it and the caller gets a plain pointer.
Element* LayoutLoader::instantiate(std::string_view prefabName, Element& parent) {
    std::string file = "prefabs/" + std::string(prefabName) + ".json";
    std::vector<const Scene*> lookup;
    if (Scene* s = parent.scene()) lookup.push_back(s);
    Build b(file, m_layoutDir, m_prefabShelf, PrefabShelf::kNoOwner, m_sprites, m_clips, lookup);
    b.expandPrefab(prefabName);
    if (!b.failed()) b.construct(SIZE_MAX);
    if (!b.failed()) b.setFields(SIZE_MAX);
    m_errors = b.context().errors();
    auto roots = b.takeRoots();
    if (b.failed() || roots.size() != 1) {
        Log::error(file + ": not instantiated (" + std::to_string(m_errors.size()) + " errors)");
        return nullptr;
    }
    return &parent.addChild(std::move(roots.front()));
}

}  // namespace glamora
