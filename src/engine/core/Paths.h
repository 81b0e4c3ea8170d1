#pragma once
// Where the game keeps and finds its files. On the desktop the data root is $XDG_DATA_HOME/glamora (default
// ~/.local/share/glamora), overridable with --data-dir, and the assets sit at <exe dir>/../share/glamora. A phone
// build installs a provider with its own folders before anything asks for one. Process-wide; tests reset it.
#include <filesystem>
#include <functional>
#include <string_view>

namespace glamora {

class Paths {
public:
    // The folders a platform gives the game.
    struct Folders {
        std::filesystem::path dataRoot;  // persistent/, data/, cache/ and tmp/ live under it
        std::filesystem::path assetDir;  // the install's share/glamora
    };
    using Provider = std::function<Folders()>;

    // The desktop answer: XDG data home and the running binary's folder.
    static Folders desktopFolders();
    static void setProvider(Provider provider);
    // Overrides win over the provider (--data-dir; a test's own asset tree).
    static void setDataRoot(std::filesystem::path root);
    static void setAssetDir(std::filesystem::path dir);
    // Back to the desktop provider with no overrides.
    static void reset();

    static std::filesystem::path dataRoot();
    static std::filesystem::path persistentDataPath();  // <root>/persistent
    static std::filesystem::path dataPath();            // <root>/data
    static std::filesystem::path cachePath();           // <root>/cache
    static std::filesystem::path tempPath();            // <root>/tmp
    static std::filesystem::path assetDir();
    // The folder of the running binary (from /proc/self/exe); empty when it cannot be read.
    static std::filesystem::path executableDir();

    // A name that comes from outside (a URL's last segment, a bundle entry) may become one file name in a folder:
    // not empty, at most 255 bytes, no separators, not "." or "..", no control characters.
    static bool isSafeFileName(std::string_view name);

private:
    static Folders folders();
};

}  // namespace glamora
