#pragma once
// The prefabs that loaded bundles bring, kept by owner (one owner per loaded bundle). The layout loader looks a
// prefab up in the bundle the layout came from, then in the layout folder's prefabs/, then in the other loaded
// bundles, newest first: a bundle's scenes get the bundle's own prefabs, and no bundle changes a built-in screen.
// Bundles add and remove theirs on the main thread while a scene opened in the background may be expanding on a
// worker, so every call locks.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glamora {

class PrefabShelf {
public:
    // Who brought a prefab; kNoOwner for layouts that no bundle brought (built-in scenes, run-time instances).
    using Owner = std::uint64_t;
    static constexpr Owner kNoOwner = 0;
    struct Prefab {
        std::string text;    // the prefab's JSON
        std::string source;  // where it came from, for messages ("bundle.scnbox:prefabs/Doll.json")
    };

    // A fresh owner for a bundle about to add its prefabs.
    Owner newOwner();
    void add(Owner owner, std::string name, Prefab prefab);
    // Takes away every prefab the owner added.
    void remove(Owner owner);
    // The prefab of that name that the owner added; nullptr when it added none of that name.
    std::shared_ptr<const Prefab> find(std::string_view name, Owner owner) const;
    // The prefab of that name from the newest loaded bundle that has one; nullptr when none has.
    std::shared_ptr<const Prefab> findAny(std::string_view name) const;
    std::size_t count() const;

private:
    using Set = std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>;
    mutable std::mutex m_mutex;
    Owner m_lastOwner = kNoOwner;
    std::vector<std::pair<Owner, Set>> m_sets;  // oldest first
};

}  // namespace glamora
