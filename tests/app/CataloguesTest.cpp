// The shipped catalogues against the game's texts: every text the layouts show and every text the code marks has
// a translation in every language, and every screen drawn in each language shows no untranslated source text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>
#include <sstream>
#include <string>

#include "app/lib/GameComponents.h"
#include "app/lib/RunState.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Messages.h"
#include "engine/core/Paths.h"
#include "engine/device/DrawList.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace glamora::messages;

const fs::path kAssets = GLAMORA_ASSET_DIR_FOR_TESTS;

bool hasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}
// The "{name}" placeholders of a text, in order.
std::vector<std::string> placeholders(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t open = s.find('{'); open != std::string::npos; open = s.find('{', open + 1)) {
        const std::size_t close = s.find('}', open);
        if (close == std::string::npos) break;
        const std::string name = s.substr(open + 1, close - open - 1);
        const bool word = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        if (!name.empty() && word) out.push_back(s.substr(open, close - open + 1));
    }
    return out;
}
// A prefab parameter ("{caption}") is filled where the prefab is used, and that use is what is checked.
bool isSourceText(const std::string& s) {
    const auto names = placeholders(s);
    return hasLetter(s) && !(names.size() == 1 && names[0] == s);
}

// The texts the layouts hold: Text components' texts, windows' titles, and the behaviours' lists of lines (the
// loading tips, the overlay's promotions). Texts given to other prefab parameters are checked where they are drawn.
void layoutTexts(const nlohmann::json& node, std::set<std::string>& out) {
    static const std::set<std::string> kLists = {"Instructions", "PromotionLines", "PromotionNames"};
    if (node.is_object()) {
        if (node.value("type", "") == "Text" && node.contains("text") && node["text"].is_string() &&
            node.value("translate", true) && isSourceText(node["text"]))
            out.insert(node["text"].get<std::string>());
        // a window's title, given to the window prefab
        if (node.contains("args") && node["args"].is_object() && node["args"].contains("title") &&
            node["args"]["title"].is_string() && isSourceText(node["args"]["title"]))
            out.insert(node["args"]["title"].get<std::string>());
        for (const auto& [key, value] : node.items()) {
            if (kLists.count(key) && value.is_array())
                for (const auto& line : value)
                    if (line.is_string() && isSourceText(line)) out.insert(line.get<std::string>());
            layoutTexts(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) layoutTexts(item, out);
    }
}

// The code's marked texts, as xgettext extracted them at build time (a plural by its singular).
std::set<std::string> codeTexts() {
    std::ifstream in(GLAMORA_CODE_POT_FOR_TESTS);
    EXPECT_TRUE(in) << GLAMORA_CODE_POT_FOR_TESTS;
    std::set<std::string> out;
    std::string line, current;
    bool inId = false;
    auto unquote = [](std::string s) {
        s = s.substr(s.find('"') + 1);
        s.pop_back();
        std::string r;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                char n = s[++i];
                r += n == 'n' ? '\n' : n == 't' ? '\t' : n;
            } else {
                r += s[i];
            }
        }
        return r;
    };
    auto finish = [&] {
        if (inId && !current.empty()) out.insert(current);
        inId = false;
        current.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid_plural", 0) == 0) {
            finish();  // the plural is looked up by its singular
        } else if (line.rfind("msgid", 0) == 0) {
            finish();
            inId = true;
            current = unquote(line);
        } else if (line.rfind("msgstr", 0) == 0) {
            finish();
        } else if (inId && !line.empty() && line[0] == '"') {
            current += unquote(line);
        }
    }
    finish();
    return out;
}

std::set<std::string> allLayoutTexts() {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / "layouts")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        layoutTexts(nlohmann::json::parse(in), out);
    }
    return out;
}

class Catalogues : public ::testing::TestWithParam<const char*> {};

TEST_P(Catalogues, TranslateEveryTextOfTheLayoutsAndTheCode) {
    Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.load(kAssets / "locale" / GetParam() / "LC_MESSAGES" / "glamora.mo", &error)) << error;
    std::set<std::string> texts = allLayoutTexts();
    const std::set<std::string> code = codeTexts();
    EXPECT_GT(texts.size(), 50u) << "the layouts' texts were found";
    EXPECT_GT(code.size(), 30u) << "the code's texts were found";
    texts.insert(code.begin(), code.end());
    for (const std::string& text : texts)
        EXPECT_TRUE(catalogue.find(text) || catalogue.findPlural(text, 2)) << GetParam() << " lacks \"" << text << '"';
}

TEST_P(Catalogues, KeepEveryPlaceholder) {
    Catalogue catalogue;
    ASSERT_TRUE(catalogue.load(kAssets / "locale" / GetParam() / "LC_MESSAGES" / "glamora.mo"));
    for (const std::string& id : catalogue.ids()) {
        const std::string& text = *catalogue.find(id);
        const auto wantedList = placeholders(id), gotList = placeholders(text);
        const std::set<std::string> wanted(wantedList.begin(), wantedList.end()), got(gotList.begin(), gotList.end());
        EXPECT_EQ(got, wanted) << GetParam() << ": \"" << id << "\" -> \"" << text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Catalogues, ::testing::Values("es", "fr", "de", "pt_BR", "hi", "zh_CN"));

// Whether text is the sentence with each placeholder filled with anything.
bool fills(const std::string& sentence, const std::string& text) {
    std::vector<std::string> pieces;  // the fixed parts between the placeholders
    std::size_t at = 0;
    for (const std::string& name : placeholders(sentence)) {
        const std::size_t open = sentence.find(name, at);
        pieces.push_back(sentence.substr(at, open - at));
        at = open + name.size();
    }
    pieces.push_back(sentence.substr(at));
    if (pieces.size() == 1) return sentence == text;
    if (text.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
    std::size_t pos = pieces.front().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        pos = text.find(pieces[i], pos);
        if (pos == std::string::npos) return false;
        pos += pieces[i].size();
    }
    const std::string& last = pieces.back();
    return text.size() >= pos + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// What a screen may draw in a language: the catalogue's translations, and sentences made from them.
struct Drawable {
    std::set<std::string> texts;
    std::vector<std::string> sentences;
    explicit Drawable(const Catalogue& catalogue) {
        for (const std::string& id : catalogue.ids())
            for (unsigned long n : {1ul, 2ul, 5ul})
                if (const std::string* t = n == 1 ? catalogue.find(id) : catalogue.findPlural(id, n)) {
                    texts.insert(*t);
                    if (!placeholders(*t).empty()) sentences.push_back(*t);
                }
    }
    bool allows(const std::string& text) const {
        return texts.count(text) ||
               std::any_of(sentences.begin(), sentences.end(), [&](const std::string& s) { return fills(s, text); });
    }
};

// Every built-in screen, opened on the shipped assets in each language: every text drawn in its first two
// seconds (the last half with its hidden windows and panels shown) is one the catalogue gives (a text the code forgot to mark shows here, in English), has no
// letters (numbers, a time), or is one that is never looked up (a player's name, the sound check's clip names).
// In the pseudo-language every such text is a pseudo text.
class EveryScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryScreen, DrawsNoSourceText) {
    const std::string language = GetParam();
    Catalogue catalogue;
    if (language != "pseudo") {
        ASSERT_TRUE(catalogue.load(kAssets / "locale" / language / "LC_MESSAGES" / "glamora.mo"));
    }
    const Drawable drawable(catalogue);
    glamora::test::TempDir data;
    glamora::Paths::reset();
    glamora::Paths::setDataRoot(data.path());
    RunState::reset();
    GameComponents::registerAll();
    glamora::HeadlessBackend backend;
    glamora::EngineConfig config;
    config.assetDir = kAssets.string();
    config.prefsPath = ":memory:";
    std::vector<std::string> scenes;
    {
        glamora::Engine engine(backend, config);
        scenes = engine.scenes().sceneNames();
    }
    setCatalogueFolder(kAssets / "locale");
    ASSERT_TRUE(setLanguage(language));
    std::set<std::string> drawnSources;
    // each screen in an engine of its own: with all its windows shown, a screen need not let the next one open
    for (const std::string& scene : scenes) {
        glamora::Engine engine(backend, config);
        engine.scenes().open(scene);
        for (int frame = 0; frame < 120; ++frame) {
            // the last half second with every hidden window, panel and note of the screen shown too
            if (frame == 90) engine.scenes().forEachElement([](glamora::Element& e) { e.setActive(true); });
            engine.frame(1.0f / 60);
            std::set<std::string> notLookedUp;
            engine.scenes().forEachElement([&](glamora::Element& e) {
                if (auto* t = e.getComponent<glamora::Text>(); t && !t->translate()) notLookedUp.insert(t->text());
            });
            for (const glamora::DrawCommand& c : engine.drawList().commands) {
                if (c.kind != glamora::DrawCommand::Kind::Text) continue;
                const std::string text(c.text);
                if (!hasLetter(text) || notLookedUp.count(text)) continue;
                if (language == "pseudo" ? !isPseudo(text) : !drawable.allows(text))
                    drawnSources.insert(scene + ": " + text);
            }
        }
    }
    setLanguage("en");
    setCatalogueFolder({});
    for (const std::string& s : drawnSources) ADD_FAILURE() << language << " drew untranslated: " << s;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryScreen,
                         ::testing::Values("es", "fr", "de", "pt_BR", "hi", "zh_CN", "pseudo"));

}  // namespace
