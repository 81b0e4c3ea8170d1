// The bundle packer: what goes into the archive, that the same inputs give the same bytes, and that bad inputs are
// refused with the file named and no archive written. Archives are read back with libzip, as the game reads them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "packer/BundlePacker.h"

namespace glamora::bundle {
namespace {

namespace fs = std::filesystem;

// The eight-byte PNG signature followed by plain text. There is no real image data, so the tests
// using it depend on the packer checking the signature without decoding the picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Makes missing parent folders and replaces an existing file. The temporary stream closes at the
// end of its statement, so the bytes can be read back as soon as this returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Entry {
    std::string bytes;
    std::time_t mtime = 0;
};

// Every entry of an archive by name, read through libzip.
std::map<std::string, Entry> readArchive(const fs::path& path) {
    int error = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive with mismatched
    // headers fails to open here.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(zip, nullptr) << "libzip cannot open " << path << " (" << error << ")";
    std::map<std::string, Entry> entries;
    // The expectation above does not stop the test, so a failed open returns an empty map here
    // before the null handle is used.
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        Entry entry;
        // st.size is the uncompressed size, so one read is expected to fill the whole string.
        entry.bytes.resize(st.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, entry.bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(file);
        entry.mtime = st.mtime;
        // The map sorts by name and keeps one entry per name, so its order and size say nothing
        // about the order in the archive or about repeated names.
        entries[st.name] = entry;
    }
    // Closes the archive without writing anything back.
    zip_discard(zip);
    return entries;
}

// Gives each test a small set of valid inputs in its own folder. Outputs go into the same folder,
// so clearing it removes them too.
class BundlePackerTest : public ::testing::Test {
protected:
    void SetUp() override { makeInputs(); }
    void TearDown() override { fs::remove_all(m_dir); }

    // Two scenes and an atlas with its picture, freshly written.
    void makeInputs() {
        // Clearing first drops files and archives left by earlier work, which lets one test call
        // this repeatedly to start afresh.
        fs::remove_all(m_dir);
        writeFile(m_dir / "layouts" / "Showcase.json", R"({"name": "Showcase", "children": []})");
        writeFile(m_dir / "layouts" / "StarList.json", R"({"name": "StarList"})");
        writeFile(m_dir / "art" / "photoshoot.json", R"({"image": "photoshoot.png", "width": 2, "height": 2})");
        writeFile(m_dir / "art" / "photoshoot.png", kPng);
    }

    // Lists StarList before Showcase on purpose: a manifest with them in alphabetical order then
    // shows that the packer sorts. The last two members are left empty.
    BundleContents contents() const {
        return {"MakeupScene_Photoshoot",
                {m_dir / "layouts" / "StarList.json", m_dir / "layouts" / "Showcase.json"},
                {m_dir / "art" / "photoshoot.json"},
                {},
                {}};
    }

    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path m_dir = fs::temp_directory_path() / ("glamora-pack-" + std::to_string(::getpid()));
};

TEST_F(BundlePackerTest, PacksTheManifestScenesAndAtlasesWithTheirPictures) {
    const fs::path out = m_dir / "out" / "photoshoot.scnbox";
    // The folder "out" does not exist yet, so pack also has to create it.
    BundlePacker::pack(contents(), out);
    const auto entries = readArchive(out);
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"atlases/photoshoot.json", "atlases/photoshoot.png", "manifest.json",
                                               "scenes/Showcase.json", "scenes/StarList.json"}));
    const auto manifest = nlohmann::json::parse(entries.at("manifest.json").bytes);
    // Comparing parsed JSON ignores spacing and key order but not list order, so the scenes must
    // come out sorted although contents() names StarList first.
    EXPECT_EQ(manifest, nlohmann::json::parse(R"({"format": 1, "name": "MakeupScene_Photoshoot",
        "scenes": ["scenes/Showcase.json", "scenes/StarList.json"], "atlases": ["atlases/photoshoot.json"]})"));
    EXPECT_EQ(entries.at("scenes/Showcase.json").bytes, readFile(m_dir / "layouts" / "Showcase.json"));
    // The index already names its picture as the bundle does, so it is expected to go in
    // unchanged.
    EXPECT_EQ(entries.at("atlases/photoshoot.json").bytes, readFile(m_dir / "art" / "photoshoot.json"));
    EXPECT_EQ(entries.at("atlases/photoshoot.png").bytes, kPng);
    // Every entry carries the fixed time 2000-01-01 00:00 (libzip reads zip times as local time).
    std::tm fixed{};
    // tm_year counts from 1900, so 100 is the year 2000, and the zeroed month is January. The -1
    // below lets mktime work out daylight saving for the local zone.
    fixed.tm_year = 100;
    fixed.tm_mday = 1;
    fixed.tm_isdst = -1;
    for (const auto& [name, entry] : entries) EXPECT_EQ(entry.mtime, std::mktime(&fixed)) << name;
}

TEST_F(BundlePackerTest, TheSameInputsGiveTheSameBytes) {
    BundlePacker::pack(contents(), m_dir / "first.scnbox");
    // Newer file times and the scenes named in the other order change nothing.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "layouts")) {
        // Five hours is far more than the two-second step of zip times, so a time copied from the
        // inputs would change the bytes.
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() + std::chrono::hours(5));
    }
    BundleContents reordered = contents();
    std::swap(reordered.scenes[0], reordered.scenes[1]);
    BundlePacker::pack(reordered, m_dir / "second.scnbox");
    EXPECT_EQ(readFile(m_dir / "first.scnbox"), readFile(m_dir / "second.scnbox"));
    // An existing archive is replaced, not added to.
    BundlePacker::pack({"MakeupScene_Photoshoot", {m_dir / "layouts" / "Showcase.json"}, {}, {}, {}},
                       m_dir / "first.scnbox");
    // The manifest and one scene. The first archive held five entries, so anything kept from it
    // would raise the count.
    EXPECT_EQ(readArchive(m_dir / "first.scnbox").size(), 2u);
}

TEST_F(BundlePackerTest, APictureFromElsewhereIsPackedBesideItsIndex) {
    // These bytes differ from those of art/photoshoot.png, which makeInputs left beside the index.
    // Finding "more" in the bundle shows that the picture was taken from the path in the index,
    // not from the neighbour with the same stem.
    writeFile(m_dir / "art" / "pages" / "page0.png", kPng + "more");
    writeFile(m_dir / "art" / "photoshoot.json", R"({"image": "pages/page0.png", "width": 2, "height": 2})");
    BundlePacker::pack(contents(), m_dir / "b.scnbox");
    const auto entries = readArchive(m_dir / "b.scnbox");
    EXPECT_EQ(entries.at("atlases/photoshoot.png").bytes, kPng + "more");
    const auto atlas = nlohmann::json::parse(entries.at("atlases/photoshoot.json").bytes);
    // The index is rewritten to name the picture as it is called in the bundle, while its other
    // fields, such as the width, are kept.
    EXPECT_EQ(atlas["image"], "photoshoot.png");
    EXPECT_EQ(atlas["width"], 2);
}

// An atlas on several pages: every page goes in beside the index under the atlas's stem, in the index's order, and
// the index names them so.
TEST_F(BundlePackerTest, PacksEveryPageOfAnAtlasUnderItsStem) {
    // The source names do not follow one numbering, and "other" shares nothing with the rest. The
    // packed names therefore have to come from the position in the list: page 0 becomes
    // photoshoot.png, page 1 photoshoot-1.png and page 2 photoshoot-2.png.
    writeFile(m_dir / "art" / "built" / "party.png", kPng + "page 0");
    writeFile(m_dir / "art" / "built" / "party-1.png", kPng + "page 1");
    writeFile(m_dir / "art" / "built" / "other.png", kPng + "page 2");
    writeFile(m_dir / "art" / "photoshoot.json", R"({"pages": [
        {"image": "built/party.png", "width": 4, "height": 2}, {"image": "built/party-1.png", "width": 2, "height": 2},
        {"image": "built/other.png", "width": 2, "height": 4}], "scale": 0.75,
        "sprites": {"photoshoot/frock_1": {"page": 2, "x": 0, "y": 0, "w": 2, "h": 4}}})");
    BundlePacker::pack(contents(), m_dir / "b.scnbox");
    const auto entries = readArchive(m_dir / "b.scnbox");
    EXPECT_EQ(entries.at("atlases/photoshoot.png").bytes, kPng + "page 0");
    EXPECT_EQ(entries.at("atlases/photoshoot-1.png").bytes, kPng + "page 1");
    EXPECT_EQ(entries.at("atlases/photoshoot-2.png").bytes, kPng + "page 2");
    EXPECT_EQ(entries.size(), 7u) << "the index, three pages, the manifest and two scenes";
    // The manifest lists only the index; the pages are found through it.
    EXPECT_EQ(nlohmann::json::parse(entries.at("manifest.json").bytes)["atlases"],
              nlohmann::json::parse(R"(["atlases/photoshoot.json"])"));
    // Only the image names change. Sprites refer to pages by number, so the order has to hold: the
    // frock's page 2 is still the page 2 wide and 4 high.
    EXPECT_EQ(nlohmann::json::parse(entries.at("atlases/photoshoot.json").bytes), nlohmann::json::parse(R"({"pages": [
        {"image": "photoshoot.png", "width": 4, "height": 2}, {"image": "photoshoot-1.png", "width": 2, "height": 2},
        {"image": "photoshoot-2.png", "width": 2, "height": 4}], "scale": 0.75,
        "sprites": {"photoshoot/frock_1": {"page": 2, "x": 0, "y": 0, "w": 2, "h": 4}}})"));

    // Pages already named as in the bundle: the index goes in as it is, byte for byte.
    const std::string named = R"({"pages": [{"image": "photoshoot.png"}, {"image": "photoshoot-1.png"}]})";
    writeFile(m_dir / "art" / "photoshoot.json", named);
    writeFile(m_dir / "art" / "photoshoot-1.png", kPng + "beside");
    BundlePacker::pack(contents(), m_dir / "c.scnbox");
    const auto same = readArchive(m_dir / "c.scnbox");
    // Compared as text, not as parsed JSON, because writing the index out again could change its
    // spacing even with the same content.
    EXPECT_EQ(same.at("atlases/photoshoot.json").bytes, named);
    EXPECT_EQ(same.at("atlases/photoshoot-1.png").bytes, kPng + "beside");
}

// A scene's prefabs come along, and the prefabs those name, from the prefab folder unless given.
TEST_F(BundlePackerTest, PacksThePrefabsTheScenesUseFromThePrefabFolder) {
    // Starts a chain: the scene uses Card from inside a nested child, and Card in turn uses Star.
    // Star is reached only if the packer searches the prefabs it finds as well as the scenes.
    writeFile(m_dir / "layouts" / "Showcase.json",
              R"({"elements": [{"name": "Stage", "children": [{"prefab": "Card", "args": {"n": 1}}]}]})");
    writeFile(m_dir / "prefabs" / "Card.json", R"({"name": "Card", "children": [{"prefab": "Star"}]})");
    writeFile(m_dir / "prefabs" / "Star.json", R"({"name": "Star"})");
    writeFile(m_dir / "prefabs" / "Unused.json", R"({"name": "Unused"})");
    // Star exists both here and in the prefab folder with different contents, so the packed bytes
    // show which one was chosen.
    writeFile(m_dir / "given" / "Star.json", R"({"name": "GivenStar"})");
    writeFile(m_dir / "given" / "Extra.json", R"({"name": "Extra"})");
    BundleContents c = contents();
    c.prefabDir = m_dir / "prefabs";
    // No scene or prefab names Extra, yet it is expected in the bundle because it is given
    // outright. Unused lies only in the folder and must stay out.
    c.prefabs = {m_dir / "given" / "Star.json", m_dir / "given" / "Extra.json"};
    BundlePacker::pack(c, m_dir / "p.scnbox");
    const auto entries = readArchive(m_dir / "p.scnbox");
    const auto manifest = nlohmann::json::parse(entries.at("manifest.json").bytes);
    EXPECT_EQ(manifest["prefabs"], nlohmann::json::parse(R"(["prefabs/Card.json", "prefabs/Extra.json",
                                                               "prefabs/Star.json"])"));
    EXPECT_EQ(entries.at("prefabs/Card.json").bytes, readFile(m_dir / "prefabs" / "Card.json"));
    EXPECT_EQ(entries.at("prefabs/Star.json").bytes, R"({"name": "GivenStar"})") << "a given prefab wins";
    EXPECT_FALSE(entries.contains("prefabs/Unused.json"));
}

TEST_F(BundlePackerTest, RefusesBadInputsNamingTheFileAndWritesNothing) {
    // One way to spoil good inputs: spoil edits the contents or the files on disk, and mentions is
    // a piece of text the error must contain.
    struct Case {
        const char* what;
        std::function<void(BundleContents&)> spoil;
        std::string mentions;
    };
    const fs::path art = m_dir / "art";
    // The functions capture by reference and run only in the loop below, after makeInputs has
    // written the files they damage.
    const std::vector<Case> cases = {
        {"missing scene", [&](BundleContents& s) { s.scenes.push_back(m_dir / "Nope.json"); },
         "Nope.json' does not exist"},
        {"missing atlas", [&](BundleContents& s) { s.atlases.push_back(art / "gone.json"); },
         "gone.json' does not exist"},
        {"missing picture", [&](BundleContents&) { fs::remove(art / "photoshoot.png"); },
         "photoshoot.png' does not exist"},
        {"picture not a PNG", [&](BundleContents&) { writeFile(art / "photoshoot.png", "GIF89a"); },
         "is not a PNG file"},
        {"broken scene", [&](BundleContents&) { writeFile(m_dir / "layouts" / "Showcase.json", "{ \"name\": "); },
         "Showcase.json' is not valid JSON"},
        {"atlas without image", [&](BundleContents&) { writeFile(art / "photoshoot.json", "{\"width\": 2}"); },
         "names no \"image\""},
        {"image outside", [&](BundleContents&) { writeFile(art / "photoshoot.json", R"({"image": "../x.png"})"); },
         "unsafe image path '../x.png'"},
        {"image absolute", [&](BundleContents&) { writeFile(art / "photoshoot.json", R"({"image": "/etc/x.png"})"); },
         "unsafe image path"},
        {"page outside",
         [&](BundleContents&) {
             // The first page is good, so the check has to go beyond it to find the bad path.
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photoshoot.png"}, {"image": "../x.png"}]})");
         },
         "unsafe image path '../x.png'"},
        {"page with a backslash",
         [&](BundleContents&) {
             // In the raw string the two backslashes reach the JSON parser as an escape, so the
             // path holds a single one.
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photoshoot.png"}, {"image": "a\\b.png"}]})");
         },
         "unsafe image path"},
        {"page with a control character",
         [&](BundleContents&) {
             // The raw string keeps the backslash and n as two characters; the JSON parser turns
             // them into a real line break within the name.
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photo\nshoot.png"}]})");
         },
         "unsafe image path"},
        {"page missing",
         [&](BundleContents&) {
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photoshoot.png"}, {"image": "gone-1.png"}]})");
         },
         "gone-1.png' does not exist"},
        {"page without image",
         [&](BundleContents&) {
             // Pages are counted from zero in the message, so the second one is reported as page
             // 1.
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photoshoot.png"}, {"width": 2}]})");
         },
         "page 1 names no \"image\""},
        {"page not a PNG",
         [&](BundleContents&) {
             // The file exists, so only its missing PNG signature can cause the refusal.
             writeFile(art / "photoshoot-1.png", "GIF89a");
             writeFile(art / "photoshoot.json", R"({"pages": [{"image": "photoshoot.png"}, {"image": "photoshoot-1.png"}]})");
         },
         "photoshoot-1.png' of atlas"},
        {"no pages", [&](BundleContents&) { writeFile(art / "photoshoot.json", R"({"pages": []})"); },
         "\"pages\" is not a list of pages"},
        {"two scenes of one name",
         [&](BundleContents& s) {
             // The paths differ but the file names match, and scenes are stored by file name. The
             // content is valid JSON, leaving the clash as the only reason to refuse.
             writeFile(m_dir / "other" / "Showcase.json", "{}");
             s.scenes.push_back(m_dir / "other" / "Showcase.json");
         },
         "packed twice as scenes/Showcase.json"},
        {"prefab not in the folder",
         [&](BundleContents& s) {
             // Here prefabDir is set but has no Gone.json, and no prefab is given, so both places
             // to look for it come up empty.
             writeFile(m_dir / "layouts" / "Showcase.json", R"({"elements": [{"prefab": "Gone"}]})");
             s.prefabDir = m_dir / "prefabs";
         },
         "scenes/Showcase.json' uses the prefab 'Gone', which is neither given nor in"},
        {"prefab name escapes",
         [&](BundleContents& s) {
             // Followed as a path, this name would lead out of the prefab folder, so it has to be
             // refused as a name.
             writeFile(m_dir / "layouts" / "Showcase.json", R"({"elements": [{"prefab": "../../secret"}]})");
             s.prefabDir = m_dir / "prefabs";
         },
         "names the prefab '../../secret', which cannot be packed"},
        {"prefab name from parameters",
         [&](BundleContents&) {
             // A name with a placeholder in braces does not identify a file that could be packed.
             writeFile(m_dir / "layouts" / "Showcase.json", R"({"elements": [{"prefab": "{kind}"}]})");
         },
         "names the prefab '{kind}', which cannot be packed"},
        {"broken prefab",
         [&](BundleContents& s) {
             // The list is never closed, so parsing fails. The List.json case below parses well
             // but has an array at the top where an object is needed.
             writeFile(m_dir / "prefabs" / "Bad.json", "[1, 2");
             s.prefabs.push_back(m_dir / "prefabs" / "Bad.json");
         },
         "Bad.json' is not valid JSON"},
        {"prefab not an object",
         [&](BundleContents& s) {
             writeFile(m_dir / "prefabs" / "List.json", "[1, 2]");
             s.prefabs.push_back(m_dir / "prefabs" / "List.json");
         },
         "List.json' is not a JSON object"},
        {"no scenes", [&](BundleContents& s) { s.scenes.clear(); }, "has no scenes"},
        {"no name", [&](BundleContents& s) { s.name.clear(); }, "needs a name"},
        {"not a json file", [&](BundleContents& s) { s.scenes.push_back(art / "photoshoot.png"); }, "<SceneName>.json"},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh files and fresh contents, so the damage done by one cannot
        // cause or hide the refusal in the next.
        makeInputs();
        BundleContents s = contents();
        c.spoil(s);
        const fs::path out = m_dir / "out.scnbox";
        try {
            BundlePacker::pack(s, out);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << c.what << ": packed";
        } catch (const BundleError& e) {
            // Looks for a fragment because full messages may hold the temporary folder's path,
            // which changes with the process id.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.what << ": " << e.what();
        }
        // Checked after a refusal as well as after an unexpected success, so a partly written
        // archive is caught too.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

}  // namespace
}  // namespace glamora::bundle
