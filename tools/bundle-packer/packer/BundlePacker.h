#pragma once
// Packs scenes and atlases into a bundle archive the game downloads: a zip with manifest.json, scenes/<stem>.json,
// atlases/<stem>.json and each atlas's picture beside it as atlases/<stem>.png. The archive is byte-for-byte the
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
};

class BundlePacker {
public:
    static void pack(const BundleContents& contents, const std::filesystem::path& out);
};

}  // namespace glamora::bundle
