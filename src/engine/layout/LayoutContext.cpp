/*
 * Gathers the errors of one layout load and turns the element paths written in a layout into
 * elements. The build sets the roots and the current owner before it sets fields, and path lookup
 * depends on both. Reflections are described once per type name and reused for later components of
 * that type.
 */
#include "engine/layout/LayoutContext.h"

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutValue.h"
#include "engine/core/Scene.h"

namespace glamora {

namespace {
// A broken file can produce thousands of errors; the first ones say enough.
constexpr std::size_t kMaxLoggedErrors = 40;
}  // namespace

LayoutContext::LayoutContext(std::string file, Sprites* sprites, AudioClips* clips)
    : m_file(std::move(file)), m_sprites(sprites), m_clips(clips) {}

void LayoutContext::error(const LayoutValue& at, std::string_view what) {
    error(at.path(), what);
}

// Every error is kept in m_errors, but only the first 40 are logged, and none while the log is
// held.
void LayoutContext::error(std::string_view path, std::string_view what) {
    std::string line = m_file + ": " + std::string(path.empty() ? "/" : path) + ": " + std::string(what);
    if (m_errors.size() < kMaxLoggedErrors && !m_logHeld) Log::error(line);
    m_errors.push_back(std::move(line));
}

// Logs what was held back, under the same limit of 40; a second call does nothing, so no line
// appears twice.
void LayoutContext::releaseLog() {
    if (!m_logHeld) return;
    m_logHeld = false;
    for (std::size_t i = 0; i < m_errors.size() && i < kMaxLoggedErrors; ++i) Log::error(m_errors[i]);
}

// Logged at once, even while errors are held, and not added to m_errors.
void LayoutContext::warning(const LayoutValue& at, std::string_view what) {
    Log::error(m_file + ": " + at.path() + ": " + std::string(what));
}

Element* LayoutContext::resolve(std::string_view path) {
    if (path.empty()) return nullptr;
    if (path.front() != '/') return m_owner ? m_owner->find(path) : nullptr;
    path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "/Panel/Title" looks for "Title" under a root named "Panel". Roots may share a name, so a
    // miss in one moves on to the next.
    for (Element* root : m_roots)
        if (root->name() == first)
            if (Element* found = root->find(rest)) return found;
    for (const Scene* scene : m_lookup)
        if (Element* found = scene->find(path)) {
            // Remembered because another scene's element can go away between frames, which
            // lookupStillValid() then notices.
            m_resolvedElsewhere.emplace_back(found);
            return found;
        }
    return nullptr;
}

bool LayoutContext::lookupStillValid() const {
    for (const auto& handle : m_resolvedElsewhere)
        if (!handle) return false;
    return true;
}

// The first component of a type describes it for all later ones, so the description may not depend
// on the instance.
const Reflection& LayoutContext::reflectionOf(Component& component) {
    auto it = m_reflections.find(component.typeName());
    if (it != m_reflections.end()) return it->second;
    Reflection r;
    component.describe(r);
    return m_reflections.emplace(component.typeName(), std::move(r)).first->second;
}

const Reflection& LayoutContext::elementReflection() {
    auto it = m_reflections.find(Element::kTypeName);
    if (it != m_reflections.end()) return it->second;
    Reflection r;
    Element::describe(r);
    return m_reflections.emplace(Element::kTypeName, std::move(r)).first->second;
}

}  // namespace glamora
