#pragma once
// Writes the SVG of every item of an item table: the item's template (a silhouette fragment) with the palette's
// colours and the motif pattern filled in, wrapped in a doll-sized canvas with the house defs (gradients, shadow
// filters). Files are only rewritten when their text changes, so only changed items are rasterised again.
#include <map>
#include <string>
#include <vector>

#include "ItemTable.h"

namespace glamora::art {

class VariantGenerator {
public:
    // The canvas every wearable picture shares, in SVG units (= px).
    static constexpr int kCanvasW = 720;
    static constexpr int kCanvasH = 1280;

    explicit VariantGenerator(std::string templateDir);
    // Writes <outDir>/<atlas>/<prefix>_<n>.svg for every item of the table, and beside eye shades the closed eyes
    // in every skin tone (tone 1 first: the palettes of the doll's bodies).
    void writeTable(const ItemTable& table, const std::string& outDir, const std::vector<Palette>& skinTones);
    // The finished SVG text of one item.
    std::string itemSvg(const ItemTable& table, const std::string& category, const ItemRecipe& recipe);
    // The picture name of closed-eye entry n (from 0) in skin tone t (from 1): closeEyes_<n> for the first tone,
    // closeEyes_tone<t>_<n> for the others.
    static std::string closedEyesStem(int tone, int n);

private:
    std::string svg(const std::string& category, const ItemRecipe& recipe, const Palette& palette, const Palette* skin);
    const std::string& fragment(const std::string& relativePath);
    std::string m_templateDir;
    std::map<std::string, std::string> m_fragments;
};

}  // namespace glamora::art
