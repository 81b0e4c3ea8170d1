/*
 * Builds SVG texts by filling colour placeholders in template fragments, and writes them out for a
 * whole item table. writeTable walks the categories and gets each text from svg, which turns a
 * palette into named colours, fetches the fragments, substitutes the names and wraps the result in
 * a canvas. Fragments are cached unsubstituted for the generator's lifetime, so one template
 * serves many palettes, but an edit on disk is not seen until a new generator is made. A missing
 * template or a bad placeholder throws and ends the run, leaving the files written before it in
 * place.
 */
#include "VariantGenerator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "ArtError.h"
#include "FileIo.h"

namespace glamora::art {
namespace {

struct Rgb {
    double r, g, b;
};

// Needs the form #rrggbb: the pairs are read at positions 1, 3 and 5, so #5a1a45 gives 90/255,
// 26/255 and 69/255.
Rgb parse(const std::string& hex) {
    auto channel = [&](size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.0; };
    return {channel(1), channel(3), channel(5)};
}

std::string format(Rgb c) {
    // Seven characters and the terminating null.
    char buf[8];
    // Clamping keeps each channel to two hex digits, and adding 0.5 rounds to the nearest step:
    // 0.5 becomes 128, written 80.
    auto ch = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

// Linear per channel: t = 0 gives a, t = 1 gives b, and 0.2 mixed towards 1 by 0.35 gives 0.48.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Every palette colour a template can name, made from the palette's two colours. Outlines are mostly the plum
// ink of the UI and the avatars, so the doll, her clothes and the screens read as one family. A picture drawn on
// the doll's skin (her closed lids) also names the skin tone's shades: {{skin}}, {{skinLight}}, {{skinDark}} ….
std::map<std::string, std::string> paletteKeys(const Palette& p, const Palette* skin) {
    const Rgb white{1, 1, 1}, black{0, 0, 0}, ink = parse("#5a1a45");
    Rgb m = parse(p.main), a = parse(p.accent);
    // The shares are how far each shade moves towards white, black or ink. For a white main
    // colour, line goes 80% of the way to the ink and comes out as #7b486a.
    std::map<std::string, std::string> keys = {{"main", format(m)},
                                               {"mainLight", format(mix(m, white, 0.35))},
                                               {"mainPale", format(mix(m, white, 0.7))},
                                               {"mainDark", format(mix(m, black, 0.28))},
                                               {"mainDeep", format(mix(m, black, 0.5))},
                                               {"line", format(mix(m, ink, 0.8))},
                                               {"accent", format(a)},
                                               {"accentLight", format(mix(a, white, 0.45))},
                                               {"accentDark", format(mix(a, black, 0.35))}};
    if (!skin) return keys;
    // The null skin stops the recursion after one level. Only the main shades are taken over,
    // renamed by their ending: main becomes skin and mainLight becomes skinLight, while line and
    // the accents are dropped.
    for (auto& [key, colour] : paletteKeys(*skin, nullptr))
        if (key.rfind("main", 0) == 0) keys["skin" + key.substr(4)] = colour;
    return keys;
}

// Copies the text between placeholders unchanged and puts in the colours; source serves only to
// name the template in errors. Inserted values are not scanned again.
std::string substitute(const std::string& text, const std::map<std::string, std::string>& keys,
                       const std::string& source) {
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) break;
        size_t close = text.find("}}", open);
        if (close == std::string::npos) throw ArtError(source, "unclosed {{ placeholder");
        // The key is taken exactly as written, so spaces inside the braces make it unknown.
        std::string key = text.substr(open + 2, close - open - 2);
        auto it = keys.find(key);
        // The skin names are also unknown when the keys were built without a skin tone, so a
        // template using them fails for ordinary items.
        if (it == keys.end()) throw ArtError(source, "unknown placeholder {{" + key + "}}");
        out += text.substr(pos, open - pos) + it->second;
        pos = close + 2;
    }
    return out + text.substr(pos);
}

}  // namespace

VariantGenerator::VariantGenerator(std::string templateDir) : m_templateDir(std::move(templateDir)) {}

// The returned reference points into the cache. It stays valid while other fragments are added,
// because a std::map does not move its elements.
const std::string& VariantGenerator::fragment(const std::string& relativePath) {
    auto it = m_fragments.find(relativePath);
    if (it != m_fragments.end()) return it->second;
    std::string path = m_templateDir + "/" + relativePath;
    if (!std::filesystem::exists(path)) throw ArtError(path, "template missing");
    return m_fragments[relativePath] = readFile(path);
}

std::string VariantGenerator::itemSvg(const ItemTable& table, const std::string& category, const ItemRecipe& recipe) {
    return svg(category, recipe, table.palettes.at(recipe.palette), nullptr);
}

std::string VariantGenerator::svg(const std::string& category, const ItemRecipe& recipe, const Palette& palette,
                                  const Palette* skin) {
    auto keys = paletteKeys(palette, skin);
    std::string templatePath = category + "/" + recipe.templateName + ".svg";
    std::string body = substitute(fragment(templatePath), keys, m_templateDir + "/" + templatePath);
    // A template that is a whole picture of its own size (the spa's face) only has its colours filled in.
    if (body.compare(0, 4, "<svg") == 0) return body;
    // Read only past the return above, so a whole-picture template needs neither a motif file nor
    // the defs.
    std::string motifPath = "motifs/" + recipe.motif + ".svg";
    std::string defs = substitute(fragment("defs.svg"), keys, m_templateDir + "/defs.svg");
    std::string motif = substitute(fragment(motifPath), keys, m_templateDir + "/" + motifPath);
    // The motif goes inside the defs, where it is not drawn by itself and the body can refer to it
    // by id.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(kCanvasW) + "\" height=\"" + std::to_string(kCanvasH) + "\" viewBox=\"0 0 " +
           std::to_string(kCanvasW) + " " + std::to_string(kCanvasH) + "\">\n<!-- " + templatePath + " / " +
           recipe.palette + " / " + recipe.motif + " -->\n<defs>\n" + defs + motif + "</defs>\n" + body + "</svg>\n";
}

std::string VariantGenerator::closedEyesStem(int tone, int n) {
    return std::string("closeEyes_") + (tone > 1 ? "tone" + std::to_string(tone) + "_" : "") + std::to_string(n);
}

void VariantGenerator::writeTable(const ItemTable& table, const std::string& outDir,
                                  const std::vector<Palette>& skinTones) {
    for (const auto& c : table.categories) {
        for (size_t i = 0; i < c.items.size(); ++i) {
            std::string path = outDir + "/" + c.atlas + "/" + c.prefix + "_" + std::to_string(i + 1) + ".svg";
            // The category prefix doubles as the template folder, and file numbers start at 1
            // while the items are indexed from 0.
            writeFileIfChanged(path, itemSvg(table, c.prefix, c.items[i]));
        }
        if (c.prefix != "eyeshade") continue;
        // Closed eyes, in every skin tone: entry 0 with bare lids, entry n with the lids of eye shade n.
        if (skinTones.empty()) throw ArtError(table.path, "closed eyes need the skin tones of the doll's bodies");
        for (size_t t = 0; t < skinTones.size(); ++t) {
            // The bound is inclusive because entry 0 comes on top of the shades: 3 tones and 5
            // shades make 18 pictures.
            for (size_t n = 0; n <= c.items.size(); ++n) {
                ItemRecipe lid{"lid", n == 0 ? "skin" : c.items[n - 1].palette, n == 0 ? "none" : c.items[n - 1].motif};
                // Entry 0 uses the tone itself as its palette, so {{main}} and {{skin}} give the
                // same colour and "skin" is never looked up in the table.
                const Palette& shade = n == 0 ? skinTones[t] : table.palettes.at(lid.palette);
                std::string path = outDir + "/" + c.atlas + "/" +
                                   closedEyesStem(static_cast<int>(t) + 1, static_cast<int>(n)) + ".svg";
                // Templates come from the closeEyes folder, though the files land in the eye
                // shades' atlas folder.
                writeFileIfChanged(path, svg("closeEyes", lid, shade, &skinTones[t]));
            }
        }
    }
}

}  // namespace glamora::art
