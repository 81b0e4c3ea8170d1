#pragma once
// Packs scenes, the prefabs they use and atlases into a bundle archive the game downloads: a zip with manifest.json,
// scenes/<stem>.json, prefabs/<Name>.json, atlases/<stem>.json and each atlas's pages beside it as
// atlases/<stem>.png, atlases/<stem>-1.png, ... Every prefab a scene or a packed prefab names ("prefab": "Name", at any depth) is packed: the
// given prefab files first, else <prefabDir>/<Name>.json, so a bundle never depends on the install's prefabs. The archive is byte-for-byte the
// same for the same inputs (sorted entries, fixed times and permissions), so a rebuild does not change what the
// content server hands out. Every input is checked first; a bad one throws BundleError naming the file and leaves
// any existing output untouched.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace glamora::bundle {

class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BundleContents {
    std::string name;
    std::vector<std::filesystem::path> scenes;
    std::vector<std::filesystem::path> atlases;
    std::vector<std::filesystem::path> prefabs;  // <Name>.json files, packed whether a scene names them or not
    std::filesystem::path prefabDir;             // where the other prefabs that are named are found (may be empty)
};

class BundlePacker {
public:
    static void pack(const BundleContents& contents, const std::filesystem::path& out);
};

}  // namespace glamora::bundle
