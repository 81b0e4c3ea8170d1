#pragma once
// Writes the SVG of every item of an item table: the item's template (a silhouette fragment) with the palette's
// colours and the motif pattern filled in, wrapped in a doll-sized canvas with the house defs (gradients, shadow
// filters). Files are only rewritten when their text changes, so only changed items are rasterised again.
#include <map>
#include <string>

#include "ItemTable.h"

namespace glamora::art {

class VariantGenerator {
public:
    // The canvas every wearable picture shares, in SVG units (= px).
    static constexpr int kCanvasW = 720;
    static constexpr int kCanvasH = 1280;

    explicit VariantGenerator(std::string templateDir);
    // Writes <outDir>/<atlas>/<prefix>_<n>.svg for every item of the table (and the closed eyes beside eye shades).
    void writeTable(const ItemTable& table, const std::string& outDir);
    // The finished SVG text of one item.
    std::string itemSvg(const ItemTable& table, const std::string& category, const ItemRecipe& recipe);

private:
    const std::string& fragment(const std::string& relativePath);
    std::string m_templateDir;
    std::map<std::string, std::string> m_fragments;
};

}  // namespace glamora::art
