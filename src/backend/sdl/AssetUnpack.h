#pragma once
// The assets of a phone package are not files: on Android they sit inside the APK and SDL reads them by name
// (SDL_RWFromFile with a relative path). The engine reads assets as files, so the first start of each version
// copies them out, into the app's private storage:
//
//   - the package carries `asset-files.txt` at the top of its assets: a first line naming the version
//     ("glamora 0.1.0"), then one file per line, its SHA-1 and its relative path ("<sha1> <path>";
//     cmake/WriteAssetList.cmake writes it);
//   - when the target folder's copy of that list is the package's, byte for byte, nothing is done;
//   - otherwise every file is read and written beside its place as "<name>.part", then renamed over it, and the
//     list is written last: a start cut short leaves no list (or the old one) and the next start copies again.
// A list naming a path that leaves the target folder (absolute, or with "..") is refused and nothing is copied.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace glamora {

// Reads one file of the package by its relative path; nullopt when it is not there.
using PackageReader = std::function<std::optional<std::string>(const std::string& path)>;

struct UnpackResult {
    bool ok = false;
    bool copied = false;  // false: the folder already held this version
    int files = 0;
    std::string error;
};

UnpackResult unpackAssets(const PackageReader& read, const std::filesystem::path& target);

}  // namespace glamora
