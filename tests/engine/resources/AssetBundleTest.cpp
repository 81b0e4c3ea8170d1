/*
 * Builds zip archives in memory and checks how AssetBundle takes them: a sound one lists its
 * scenes and atlases and yields entry bytes until it is unloaded, a faulty one gives a null bundle
 * and an error that starts with "bundle" and the origin. The refusal cases for rules and bounds
 * start from validBundle() or a tiny archive and change one thing, which ties a refusal to that
 * change. Faults in the manifest, paths, sizes or archive structure stop the load, while a damaged
 * entry shows up when it is read. The log is shared state, so tests that count its lines reset it
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/resources/AssetBundle.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace glamora {
namespace {

using test::TempDir;
using test::ZipBuilder;

// scenePaths() is compared with this list in this order. The picture is not listed, though the
// bundle needs it beside its atlas index.
constexpr const char* kManifest = R"({ "format": 1, "name": "photoshoot",
    "scenes": ["scenes/MakeupScene_Photoshoot.json", "scenes/StarShowcase.json"],
    "atlases": ["atlases/photoshoot.json"] })";

// The third argument, true, stores the first scene uncompressed, which lets the damage test find
// its text in the built bytes. The archive has five entries, a number the crowding test counts on,
// and the picture is the eight-byte PNG signature plus 3000 filler bytes, 3008 in all.
ZipBuilder validBundle() {
    ZipBuilder zip;
    zip.add("manifest.json", kManifest)
        .add("scenes/MakeupScene_Photoshoot.json", R"({"name":"MakeupScene_Photoshoot"})", true)
        .add("scenes/StarShowcase.json", R"({"name":"StarShowcase"})")
        .add("atlases/photoshoot.json", R"({"image":"photoshoot.png"})")
        .add("atlases/photoshoot.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x07'));
    return zip;
}

std::string text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

TEST(AssetBundle, ListsAndReadsAValidBundleUntilUnloaded) {
    std::string error;
    auto bundle = AssetBundle::loadFromBytes(validBundle().build(), "photoshoot.scnbox", error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->name(), "photoshoot");
    EXPECT_EQ(bundle->scenePaths(),
              (std::vector<std::string>{"scenes/MakeupScene_Photoshoot.json", "scenes/StarShowcase.json"}));
    EXPECT_EQ(bundle->atlasPaths(), std::vector<std::string>{"atlases/photoshoot.json"});
    EXPECT_EQ(text(bundle->read("scenes/StarShowcase.json")), R"({"name":"StarShowcase"})");
    EXPECT_EQ(bundle->read("atlases/photoshoot.png")->size(), 3008u);
    EXPECT_TRUE(bundle->contains("manifest.json"));

    // Clearing the log here lets the count below see just the missing read, which must return
    // nothing and log one line.
    Log::reset();
    EXPECT_EQ(bundle->read("scenes/Missing.json"), std::nullopt);
    EXPECT_EQ(Log::countStartingWith("Bundle photoshoot.scnbox: no entry \"scenes/Missing.json\""), 1u);

    // The object stays usable after unloading: it answers like an empty bundle, even for a path
    // that could be read above.
    bundle->unload();
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_TRUE(bundle->scenePaths().empty());
    EXPECT_FALSE(bundle->contains("scenes/StarShowcase.json"));
    EXPECT_EQ(bundle->read("scenes/StarShowcase.json"), std::nullopt);
}

TEST(AssetBundle, RefusesBundlesThatBreakTheRules) {
    // errorHas is a fragment the error must contain, which ties each refusal to its own rule
    // rather than to just any failure.
    struct Case {
        const char* what;
        ZipBuilder zip;
        std::string errorHas;
    };
    // The archive is sound but for the one added entry, and the manifest does not mention that
    // entry, so the path alone has to cause the refusal.
    auto with = [](std::string name, std::string contents) { return validBundle().add(std::move(name), contents); };
    // scenes/A.json is in each of these archives, so a manifest can list a file that exists, or
    // scenes/B.json for one that does not.
    auto manifestOnly = [](std::string manifest) {
        ZipBuilder zip;
        zip.add("manifest.json", std::move(manifest)).add("scenes/A.json", "{}");
        return zip;
    };
    std::vector<Case> cases;
    cases.push_back({"no manifest", ZipBuilder().add("scenes/A.json", "{}"), "has no manifest.json"});
    cases.push_back({"manifest not JSON", manifestOnly("{ format: 1"), "not a JSON object"});
    cases.push_back({"manifest a list", manifestOnly("[1, 2]"), "not a JSON object"});
    cases.push_back({"format 2", manifestOnly(R"({"format":2,"name":"x","scenes":[]})"), "\"format\" must be 1"});
    cases.push_back({"no name", manifestOnly(R"({"format":1,"scenes":[]})"), "\"name\""});
    cases.push_back({"no scenes", manifestOnly(R"({"format":1,"name":"x"})"), "no \"scenes\" list"});
    cases.push_back({"scene not text", manifestOnly(R"({"format":1,"name":"x","scenes":[3]})"), "scenes[0]"});
    cases.push_back(
        {"scene missing", manifestOnly(R"({"format":1,"name":"x","scenes":["scenes/B.json"]})"), "does not hold"});
    cases.push_back({"scene escapes", manifestOnly(R"({"format":1,"name":"x","scenes":["../A.json"]})"),
                     "scenes[0] \"../A.json\""});
    cases.push_back(
        {"scene not a layout", manifestOnly(R"({"format":1,"name":"x","scenes":["scenes/A.png"]})"), "scenes[0]"});
    // scenes/A.json exists and stands in as the atlas index, so what is missing is its picture,
    // reported as the index path with .json turned into .png.
    cases.push_back({"atlas without picture",
                     manifestOnly(R"({"format":1,"name":"x","scenes":[],"atlases":["scenes/A.json"]})"),
                     "scenes/A.png"});
    // The archive does not hold this file either, yet the expected error is about the form of the
    // path: form is checked before presence.
    cases.push_back({"prefab in a subfolder",
                     manifestOnly(R"({"format":1,"name":"x","scenes":[],"prefabs":["prefabs/a/B.json"]})"),
                     "prefabs[0] \"prefabs/a/B.json\" is not a prefabs/<name>.json"});
    cases.push_back({"prefab listed but missing",
                     manifestOnly(R"({"format":1,"name":"x","scenes":[],"prefabs":["prefabs/B.json"]})"),
                     "lists the prefab \"prefabs/B.json\", which the bundle does not hold"});
    cases.push_back({"prefabs not a list", manifestOnly(R"({"format":1,"name":"x","scenes":[],"prefabs":{}})"),
                     "\"prefabs\" is not a list"});
    // An atlas is named by its file name without folder and extension, so both paths give "t".
    // Neither file is in the archive, so the clash is found before the files are looked up.
    cases.push_back({"two atlases of one name",
                     manifestOnly(R"({"format":1,"name":"x","scenes":[],"atlases":["a/t.json","b/t.json"]})"),
                     "a second atlases entry named \"t\""});
    cases.push_back({"scene with an empty name", manifestOnly(R"({"format":1,"name":"x","scenes":["scenes/.json"]})"),
                     "scenes[0]"});
    cases.push_back({"parent path", with("../prefs.db", "x"), "unsafe path \"../prefs.db\""});
    // The path begins with an ordinary folder, but two steps up from scenes lead above the root,
    // so checking the start of a path would not be enough.
    cases.push_back({"nested parent path", with("scenes/../../x.json", "x"), "unsafe path"});
    cases.push_back({"absolute path", with("/etc/cron.d/x", "x"), "unsafe path"});
    cases.push_back({"backslash", with("scenes\\x.json", "x"), "unsafe path"});
    cases.push_back({"control character", with("scenes/x\x01.json", "x"), "unsafe path"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto bundle = AssetBundle::loadFromBytes(c.zip.build(), "bad.scnbox", error);
        EXPECT_EQ(bundle, nullptr);
        // rfind from position 0 can match at the start alone, which makes this a starts-with test.
        EXPECT_EQ(error.rfind("bundle bad.scnbox", 0), 0u) << error;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
}

TEST(AssetBundle, RefusesBundlesBeyondTheSizeAndCountBounds) {
    std::string error;
    // One byte over the bound: kMaxEntryBytes is 67108864 (64 MiB), so the message must give
    // 67108865.
    auto tooBig = std::make_shared<const std::string>(AssetBundle::kMaxEntryBytes + 1, '\0');
    EXPECT_EQ(AssetBundle::loadFromBytes(validBundle().add("scenes/huge.json", tooBig).build(), "big", error), nullptr);
    EXPECT_NE(error.find("\"scenes/huge.json\" is 67108865 bytes"), std::string::npos) << error;

    // Each entry within its bound, 260 MiB in all.
    auto part = std::make_shared<const std::string>(std::size_t(52) << 20, '\0');
    ZipBuilder heavy = validBundle();
    for (int i = 0; i < 5; ++i) heavy.add("part" + std::to_string(i), part);
    EXPECT_EQ(AssetBundle::loadFromBytes(heavy.build(), "heavy", error), nullptr);
    EXPECT_NE(error.find("bytes allowed in all"), std::string::npos) << error;

    ZipBuilder crowded = validBundle();
    // Empty entries raise the count without adding content: 4096 of them and the five of
    // validBundle() make 4101.
    for (std::size_t i = 0; i < AssetBundle::kMaxEntries; ++i) crowded.add("f/" + std::to_string(i), "");
    EXPECT_EQ(AssetBundle::loadFromBytes(crowded.build(), "crowded", error), nullptr);
    EXPECT_NE(error.find("4101 entries, more than the 4096 allowed"), std::string::npos) << error;
}

TEST(AssetBundle, SurvivesGarbageAndTruncation) {
    const std::vector<std::uint8_t> valid = validBundle().build();
    std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // an empty archive
        {'h', 'e', 'l', 'l', 'o'},
    };
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(5000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    inputs.push_back(noise);
    // The cuts lose the last byte, the last 22 bytes (the length of a zip end record without a
    // comment, like the empty archive above), half the file, and all but the first 30 bytes.
    for (std::size_t keep : {valid.size() - 1, valid.size() - 22, valid.size() / 2, std::size_t(30)})
        inputs.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(keep));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::string error;
        EXPECT_EQ(AssetBundle::loadFromBytes(inputs[i], "input-" + std::to_string(i), error), nullptr) << i;
        EXPECT_EQ(error.rfind("bundle input-" + std::to_string(i), 0), 0u) << error;
    }
}

TEST(AssetBundle, ADamagedEntryFailsToReadAndTheRestStillReads) {
    std::vector<std::uint8_t> bytes = validBundle().build();
    // The stored scene's text appears as it is in the archive; change one byte of it.
    const std::string stored = R"({"name":"MakeupScene_Photoshoot"})";
    auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(at, bytes.end());
    // Index 5 is the last letter of "name", so the text becomes {"namX":"MakeupScene_Photoshoot"}.
    // It keeps its length and is still valid JSON, so the damage shows through the checksum and
    // not through the text's form.
    at[5] = 'X';
    std::string error;
    auto bundle = AssetBundle::loadFromBytes(bytes, "damaged", error);
    // The load must succeed here, since entry contents are checked when they are read and one bad
    // entry should not cost the others.
    ASSERT_TRUE(bundle) << error;
    Log::reset();
    EXPECT_EQ(bundle->read("scenes/MakeupScene_Photoshoot.json"), std::nullopt);
    EXPECT_EQ(Log::countStartingWith("Bundle damaged: entry \"scenes/MakeupScene_Photoshoot.json\" is damaged"), 1u);
    EXPECT_EQ(text(bundle->read("scenes/StarShowcase.json")), R"({"name":"StarShowcase"})");
}

TEST(AssetBundle, LoadsFromAFileThatMayGoOnceLoaded) {
    TempDir dir;
    const auto path = dir.path() / "photoshoot.scnbox";
    ASSERT_TRUE(Files::writeAtomically(path, validBundle().build()));

    std::string error;
    auto bundle = AssetBundle::loadFromFile(path, error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->origin(), path.string());
    // The cache file may go away once the bundle is loaded.
    std::filesystem::remove(path);
    EXPECT_EQ(bundle->scenePaths().size(), 2u);
    EXPECT_EQ(text(bundle->read("scenes/StarShowcase.json")), R"({"name":"StarShowcase"})");
    // error is reused from the load above, so the failing load has to fill in a text that names
    // the file.
    EXPECT_EQ(AssetBundle::loadFromFile(dir.path() / "missing.scnbox", error), nullptr);
    EXPECT_NE(error.find("missing.scnbox"), std::string::npos);
}

}  // namespace
}  // namespace glamora
