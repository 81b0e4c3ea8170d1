#pragma once
// One layout load in progress, as field readers see it: the file, the element whose component is being set (for
// relative paths), where absolute paths look, the sprite and clip registries, the named colours, and the errors so
// far.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace glamora {

class Element;
class Component;
class Scene;
class Sprites;
class AudioClips;
class LayoutValue;

class LayoutContext {
public:
    LayoutContext(std::string file, Sprites* sprites, AudioClips* clips);

    const std::string& file() const { return m_file; }
    Sprites* sprites() const { return m_sprites; }
    AudioClips* clips() const { return m_clips; }

    // An error stops the load; a warning (a missing sprite or clip) is only logged. Both name file and JSON path.
    void error(const LayoutValue& at, std::string_view what);
    void error(std::string_view path, std::string_view what);
    void warning(const LayoutValue& at, std::string_view what);
    bool failed() const { return !m_errors.empty(); }
    // While held (a build expanding off the main thread), errors are kept and logged only at release.
    void holdLog() { m_logHeld = true; }
    void releaseLog();
    const std::vector<std::string>& errors() const { return m_errors; }

    // ---- element paths ----
    void setOwner(Element* owner) { m_owner = owner; }
    Element* owner() const { return m_owner; }
    void setRoots(const std::vector<Element*>& roots) { m_roots = roots; }
    void setLookup(const std::vector<const Scene*>& scenes) { m_lookup = scenes; }
    // "/Root/A/B" from the roots (of this load, then the lookup scenes); "A/B", "./A", "../A" from the owner.
    Element* resolve(std::string_view path);
    // No element of a lookup scene that resolve() returned has gone since.
    bool lookupStillValid() const;

    // ---- named colours (a layout's "colors", layouts/shared/styles.json's) ----
    void defineColor(std::string name, Color color) { m_colors[std::move(name)] = color; }
    const Color* namedColor(std::string_view name) const {
        auto it = m_colors.find(name);
        return it == m_colors.end() ? nullptr : &it->second;
    }

    // The reflection table of a component type (built once per load).
    const Reflection& reflectionOf(Component& component);
    const Reflection& elementReflection();

private:
    std::string m_file;
    Sprites* m_sprites;
    AudioClips* m_clips;
    Element* m_owner = nullptr;
    std::vector<Element*> m_roots;
    std::vector<const Scene*> m_lookup;
    std::vector<Handle<Element>> m_resolvedElsewhere;
    std::vector<std::string> m_errors;
    bool m_logHeld = false;
    std::map<std::string, Reflection, std::less<>> m_reflections;
    std::map<std::string, Color, std::less<>> m_colors;
};

}  // namespace glamora
