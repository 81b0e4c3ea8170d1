#include "backend/sdl/AndroidPaths.h"

#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>

#include <optional>
#include <string>

#include "backend/sdl/AssetUnpack.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#endif

namespace glamora {

#ifdef __ANDROID__
void installAndroidPaths() {
    Paths::setProvider([] {
        Paths::Folders folders;
        const char* internal = SDL_AndroidGetInternalStoragePath();
        if (!internal) {
            // No internal storage is a broken install; SDL's preference path is the next private folder.
            Log::error(std::string("paths: no internal storage: ") + SDL_GetError());
            char* pref = SDL_GetPrefPath("glamora", "glamora");
            folders.dataRoot = pref ? pref : ".";
            SDL_free(pref);
        } else {
            folders.dataRoot = internal;
        }
        // The APK's assets are not files: they are copied to <internal>/share/glamora on the first start of
        // each version (below).
        folders.assetDir = folders.dataRoot / "share" / "glamora";
        return folders;
    });
    // SDL reads the APK's assets by relative path; share/glamora is packed at the top of the APK's assets.
    auto read = [](const std::string& path) -> std::optional<std::string> {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return std::nullopt;
        std::string bytes;
        Sint64 size = SDL_RWsize(rw);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
        }
        SDL_RWclose(rw);
        return size >= 0 && (size == 0 || !bytes.empty()) ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
    };
    UnpackResult unpacked = unpackAssets(read, Paths::assetDir());
    if (!unpacked.ok)
        Log::error("assets: could not unpack the package's assets: " + unpacked.error);
    else if (unpacked.copied)
        Log::info("assets: unpacked " + std::to_string(unpacked.files) + " files to " + Paths::assetDir().string());
}
#else
void installAndroidPaths() {}
#endif

}  // namespace glamora
