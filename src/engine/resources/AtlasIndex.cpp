/*
 * Turns the parsed JSON of an atlas index into a checked page list, and maps a sprite entry to a
 * position in that list. Both page forms go through one check, so a caller gets either the
 * complete list or nullopt.
 */
#include "engine/resources/AtlasIndex.h"

#include "engine/resources/ResourceName.h"

namespace glamora {

float indexNumber(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_number() ? it->get<float>() : 0.0f;
}

std::optional<std::vector<AtlasPageEntry>> atlasPagesOf(const nlohmann::json& index, std::string& error) {
    std::vector<AtlasPageEntry> pages;
    auto add = [&](const nlohmann::json& page) {
        auto image = page.is_object() ? page.find("image") : page.end();
        if (image == page.end() || !image->is_string() || !isSafeFileName(image->get<std::string>())) {
            // With no page accepted yet and no "pages" key, the fault lies in the one-page form.
            // Otherwise pages.size() is the position of the faulty entry, so a bad third one is
            // reported as page 2.
            error = pages.empty() && !index.contains("pages") ? "\"image\" is not a plain file name"
                                                               : "page " + std::to_string(pages.size()) +
                                                                     " names no plain file as its \"image\"";
            return false;
        }
        pages.push_back({image->get<std::string>(), {indexNumber(page, "width"), indexNumber(page, "height")}});
        return true;
    };
    if (!index.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    if (auto list = index.find("pages"); list != index.end()) {
        if (!list->is_array() || list->empty()) {
            error = "\"pages\" is not a list of pages";
            return std::nullopt;
        }
        for (const auto& page : *list)
            if (!add(page)) return std::nullopt;
    } else if (!add(index)) {
        return std::nullopt;
    }
    return pages;
}

std::optional<std::size_t> spritePageOf(const nlohmann::json& sprite, std::size_t pageCount) {
    auto page = sprite.find("page");
    if (page == sprite.end()) return pageCount > 0 ? std::optional<std::size_t>(0) : std::nullopt;
    // A negative or fractional number does not count as unsigned and is refused. With 2 pages, 0
    // and 1 pass and 2 does not.
    if (!page->is_number_unsigned() || page->get<std::size_t>() >= pageCount) return std::nullopt;
    return page->get<std::size_t>();
}

}  // namespace glamora
