#pragma once
// What a table bundle must be before the game keeps or plays it: the very file this build packed (its SHA-256 is
// the one the build recorded in the asset folder's table-digests.txt), holding its event's dress-up scene, with
// every prefab that scene names (in the bundle or the install) and every atlas its pictures come from. A bundle
// that fails is refused like a damaged file, with the reason.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

class TableBundleCheck {
public:
    // Why the bytes may not be kept as fileName ("Wedding.scnbox") for scene ("MakeupScene_Wedding"); none when
    // they may.
    static std::optional<std::string> fault(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                            const std::string& scene);

    // The recorded digests by file name, read once from the asset folder. Tests put their own fixtures' in place.
    static const std::map<std::string, std::string>& digests();
    static void setDigests(std::map<std::string, std::string> digests);
    static void reset();
};
