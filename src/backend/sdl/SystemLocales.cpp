/*
 * Joins SDL's locale list, written as language or language_COUNTRY, with the environment's names,
 * keeping repeats.
 */
#include "backend/sdl/SystemLocales.h"

#include <SDL.h>

#include "engine/core/Messages.h"

namespace glamora {

std::vector<std::string> systemLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null.
        for (const SDL_Locale* l = locales; l->language; ++l)
            out.push_back(std::string(l->language) + (l->country ? std::string("_") + l->country : std::string()));
        SDL_free(locales);
    }
    for (std::string& locale : messages::environmentLocales()) out.push_back(std::move(locale));
    return out;
}

}  // namespace glamora
