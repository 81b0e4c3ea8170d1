/*
 * Pins how a content name becomes a download address, when it is read from an installed folder
 * instead, and which file name a download may take in the cache. The base address and the folder
 * are static state in ContentAddress: the tests set them, and contentUrl and installedContentFile
 * then give results that depend on them. Tests that use this state share a fixture that clears it,
 * while the checks of isWebAddress and cacheFileNameOf set neither and do without it. Tables hold
 * the cases, and each failure message carries the input of its row.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/net/ContentAddress.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

class ContentAddressTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a base or folder set by one test cannot leak into the
    // next one in the same process.
    void TearDown() override { ContentAddress::reset(); }
};

TEST_F(ContentAddressTest, RelativeNamesJoinTheBaseAndWebAddressesStayAsTheyAre) {
    struct Case {
        const char* base;
        const char* in;
        const char* out;
    } cases[] = {
        {"http://127.0.0.1:8123", "tables/Wedding.scnbox", "http://127.0.0.1:8123/tables/Wedding.scnbox"},
        {"http://127.0.0.1:8123/", "tables/Wedding.scnbox", "http://127.0.0.1:8123/tables/Wedding.scnbox"},
        {"https://cdn.example/glamora//", "/dlc/list.txt", "https://cdn.example/glamora/dlc/list.txt"},
        {"http://h", "dlc/winter.pack?v=2", "http://h/dlc/winter.pack?v=2"},
        {"http://h", "https://elsewhere.example/a.scnbox", "https://elsewhere.example/a.scnbox"},
        {"http://h", "HTTP://ELSEWHERE/A", "HTTP://ELSEWHERE/A"},
        // another scheme is only a name on the content server, which has no such file
        {"http://h", "file:///etc/passwd", "http://h/file:///etc/passwd"},
        {"", "https://elsewhere.example/a.scnbox", "https://elsewhere.example/a.scnbox"},
    };
    for (const auto& c : cases) {
        ContentAddress::setBase(c.base);
        EXPECT_EQ(contentUrl(c.in), c.out) << c.base << " + " << c.in;
    }
}

TEST_F(ContentAddressTest, WithNoBaseARelativeNameStaysUnfetchableAndTheLogSaysWhy) {
    // Drops earlier messages, so the count below covers this one lookup. No base is set here; the
    // test relies on the cleared state.
    Log::reset();
    const std::string url = contentUrl("tables/Wedding.scnbox");
    EXPECT_EQ(url, "tables/Wedding.scnbox");
    EXPECT_FALSE(isWebAddress(url));
    EXPECT_EQ(Log::countStartingWith("content: no content address is set (--content-url) for tables/Wedding.scnbox"),
              1u);
}

// The install's content folder, served by the game itself, is read where it lies; nothing outside it can be named.
TEST_F(ContentAddressTest, AnInstalledFolderGivesItsOwnFilesOnly) {
    test::TempDir dir;
    const auto folder = dir.path() / "content";
    std::filesystem::create_directories(folder / "tables");
    std::ofstream(folder / "tables" / "Wedding.scnbox") << "bundle";
    // This file really exists, so the "../secret" rows fail because of where they point and not
    // because nothing is there.
    std::ofstream(dir.path() / "secret") << "not content";
    std::filesystem::create_directories(folder / "dlc");
    ContentAddress::setBase("http://127.0.0.1:8123");
    // Set after the base it belongs to; the change of base at the end of this test stops the
    // folder from answering.
    ContentAddress::setInstalledFolder(folder);
    struct Case {
        const char* in;
        bool found;
    } cases[] = {
        {"tables/Wedding.scnbox", true},
        {"/tables/Wedding.scnbox", true},
        {"tables/Wedding.scnbox?v=2", true},
        {"tables/Wedding.scnbox#top", true},
        {"tables/Indian.scnbox", false},  // not installed
        {"dlc", false},                   // a folder
        {"../secret", false},             // outside the folder
        {"tables/../../secret", false},
        {"tables//Wedding.scnbox", false},
        {"./tables/Wedding.scnbox", false},
        {"", false},
        {"http://127.0.0.1:8123/tables/Wedding.scnbox", false},  // an absolute address is downloaded
    };
    for (const auto& c : cases) {
        auto file = installedContentFile(c.in);
        EXPECT_EQ(file.has_value(), c.found) << c.in;
        // An empty result must not be dereferenced. The rows marked true all name the same file,
        // so one expected path serves them.
        if (file && c.found) {
            EXPECT_EQ(*file, folder / "tables" / "Wedding.scnbox") << c.in;
        }
    }
    // Another base serves something else: its names are downloaded.
    ContentAddress::setBase("https://cdn.example/glamora");
    EXPECT_FALSE(installedContentFile("tables/Wedding.scnbox"));
}

TEST(WebAddress, NeedsHttpOrHttpsAndAHost) {
    for (const char* yes : {"http://h", "https://h:1/x", "HTTPS://H"}) EXPECT_TRUE(isWebAddress(yes)) << yes;
    for (const char* no : {"", "http://", "https:///x", "ftp://h", "file:///tmp/x", "h/x", "httpx://h"})
        EXPECT_FALSE(isWebAddress(no)) << no;
}

// Query and fragment are cut off before the last segment is taken, so "..?v=1" is still refused as
// ".." and the slash in "?x=/a" does not start a path. Only the last extension is dropped:
// "archive.tar.gz" gives "archive.tar", while ".pack" would leave an empty name and is refused.
TEST(CacheFileName, IsTheLastPathSegmentWhenThatIsOnePlainFileName) {
    using N = CacheName;
    struct Case {
        const char* url;
        N naming;
        std::optional<std::string> name;
    } cases[] = {
        {"http://h/dlc/winter.pack?v=2", N::LastSegment, "winter.pack"},
        {"http://h/dlc/winter.pack?v=2", N::LastSegmentWithoutExtension, "winter"},
        {"dlc/winter.pack#top", N::LastSegment, "winter.pack"},
        {"http://h/tables/Wedding.scnbox", N::LastSegment, "Wedding.scnbox"},
        {"http://h/a/archive.tar.gz", N::LastSegmentWithoutExtension, "archive.tar"},
        {"http://h/a/noext", N::LastSegmentWithoutExtension, "noext"},
        {"showcase.scnbox", N::LastSegment, "showcase.scnbox"},
        // percent escapes are kept as written: a harmless name, never a way up
        {"http://h/a/%2e%2e", N::LastSegment, "%2e%2e"},
        // refused
        {"http://h/dlc/", N::LastSegment, std::nullopt},
        {"http://h", N::LastSegment, std::nullopt},
        {"http://h?x=/a", N::LastSegment, std::nullopt},
        {"http://h/dlc/..", N::LastSegment, std::nullopt},
        {"http://h/dlc/.", N::LastSegment, std::nullopt},
        {"http://h/dlc/..?v=1", N::LastSegment, std::nullopt},
        {"http://h/dlc/a\\..\\b", N::LastSegment, std::nullopt},
        {"http://h/dlc/a\nb", N::LastSegment, std::nullopt},
        {"http://h/dlc/a\tb", N::LastSegment, std::nullopt},
        {"http://h/dlc/a\x7f", N::LastSegment, std::nullopt},
        {"http://h/dlc/.pack", N::LastSegmentWithoutExtension, std::nullopt},
        {"http://h/dlc/...", N::LastSegmentWithoutExtension, std::nullopt},
        {"", N::LastSegment, std::nullopt},
    };
    for (const auto& c : cases) {
        Log::reset();
        EXPECT_EQ(cacheFileNameOf(c.url, c.naming), c.name) << c.url;
        // A refusal logs one line with the address as given, control characters included; an
        // accepted name logs none.
        EXPECT_EQ(Log::countStartingWith("content: refusing the download address " + std::string(c.url) + ":"),
                  c.name ? 0u : 1u)
            << c.url;
    }
    // The longest accepted name has 255 characters; one more is refused, not shortened.
    EXPECT_EQ(cacheFileNameOf("http://h/" + std::string(255, 'a')), std::string(255, 'a'));
    EXPECT_EQ(cacheFileNameOf("http://h/" + std::string(256, 'a')), std::nullopt);
}

}  // namespace
}  // namespace glamora
