/*
 * Keeps each owner's prefabs in a name map of its own, in a vector ordered by each owner's first
 * add, which is why findAny() can walk it backwards to meet the newest first. Lookups hand out
 * shared pointers to constant prefabs, so a worker can go on reading one after remove() has
 * dropped its owner.
 */
#include "engine/layout/PrefabShelf.h"

#include <algorithm>

namespace glamora {

PrefabShelf::Owner PrefabShelf::newOwner() {
    std::lock_guard lock(m_mutex);
    // Counting up before returning makes the first owner 1 and leaves 0 to kNoOwner.
    return ++m_lastOwner;
}

void PrefabShelf::add(Owner owner, std::string name, Prefab prefab) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_sets.begin(), m_sets.end(), [owner](const auto& s) { return s.first == owner; });
    if (it == m_sets.end()) it = m_sets.insert(m_sets.end(), {owner, {}});
    // A name the owner already added is replaced; whoever holds the old pointer keeps the old
    // text.
    it->second[std::move(name)] = std::make_shared<const Prefab>(std::move(prefab));
}

void PrefabShelf::remove(Owner owner) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_sets, [owner](const auto& s) { return s.first == owner; });
}

namespace {
template <class Set>
std::shared_ptr<const PrefabShelf::Prefab> in(const Set& set, std::string_view name) {
    auto it = set.find(name);
    return it == set.end() ? nullptr : it->second;
}
}  // namespace

std::shared_ptr<const PrefabShelf::Prefab> PrefabShelf::find(std::string_view name, Owner owner) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [who, set] : m_sets)
        if (who == owner) return in(set, name);
    return nullptr;
}

std::shared_ptr<const PrefabShelf::Prefab> PrefabShelf::findAny(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (auto it = m_sets.rbegin(); it != m_sets.rend(); ++it)
        if (auto found = in(it->second, name)) return found;
    return nullptr;
}

std::size_t PrefabShelf::count() const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const auto& [owner, set] : m_sets) n += set.size();
    return n;
}

}  // namespace glamora
