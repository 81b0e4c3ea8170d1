#include "backend/sdl/AndroidPaths.h"

#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>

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
        // The APK's assets are not files; the packaging step unpacks share/glamora into <internal>/share/glamora
        // on the first start of a version (not written yet: there is no Android build in this tree).
        folders.assetDir = folders.dataRoot / "share" / "glamora";
        return folders;
    });
}
#else
void installAndroidPaths() {}
#endif

}  // namespace glamora
