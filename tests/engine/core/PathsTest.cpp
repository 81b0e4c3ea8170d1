/*
 * Checks where Paths puts the game's data and assets, and which file names it accepts. The data
 * root is tried from the environment, then the account's home directory, then a provider and
 * explicit overrides. Those last two are set through static calls and outlive a test, so the
 * fixture clears them after each one. ScopedEnv does the same for environment variables.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Paths.h"

namespace glamora {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned. An empty m_old means the variable was unset, so the destructor
        // unsets it again instead of leaving an empty string.
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the literals passed here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

class PathsTest : public ::testing::Test {
protected:
    void TearDown() override { Paths::reset(); }
};

TEST_F(PathsTest, DataRootFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
        EXPECT_EQ(Paths::dataRoot(), "/srv/xdg/glamora");
        EXPECT_EQ(Paths::persistentDataPath(), "/srv/xdg/glamora/persistent");
        EXPECT_EQ(Paths::dataPath(), "/srv/xdg/glamora/data");
        // The table-bundle cache sits beside the persistent folder and so stays inside the root.
        EXPECT_EQ((Paths::persistentDataPath() / ".." / "assetbundles").lexically_normal(),
                  "/srv/xdg/glamora/assetbundles");
    }
    ScopedEnv home("HOME", "/home/mira");
    // Unset, empty and relative values must each fall through to HOME. The cast gives the list one
    // element type, since a bare nullptr would not deduce with the strings.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", unusable);
        EXPECT_EQ(Paths::dataRoot(), "/home/mira/.local/share/glamora");
    }
}

TEST_F(PathsTest, WithoutHomeTheAccountsHomeIsUsedAndWithoutThatNoFolderAtAll) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr) << "this test's own account has no entry in the password database";
    EXPECT_EQ(Paths::dataRoot(), std::filesystem::path(account->pw_dir) / ".local/share/glamora");

    // An account the password database does not know (a container's made-up user): no shared folder stands in.
    if (geteuid() != 0) GTEST_SKIP() << "only root can play an account without an entry";
    // Dropping root cannot be undone, so a child process does it; it inherits both unset
    // variables.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        uid_t unknown = 54321;
        while (getpwuid(unknown)) ++unknown;
        // The child leaves through _exit so that it never returns into the test runner. Code 0
        // means an empty root, 1 a folder was given, and 3 that the user could not be switched.
        if (setuid(unknown) != 0) _exit(3);
        _exit(Paths::desktopFolders().dataRoot.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(PathsTest, OverridesWinOverTheProviderAndResetClearsBoth) {
    Paths::setProvider([] { return Paths::Folders{"/phone/files", "/phone/assets"}; });
    EXPECT_EQ(Paths::dataPath(), "/phone/files/data");
    EXPECT_EQ(Paths::assetDir(), "/phone/assets");

    // Replaces the data root alone: the asset folder still comes from the provider.
    Paths::setDataRoot("/tmp/run-1");
    EXPECT_EQ(Paths::persistentDataPath(), "/tmp/run-1/persistent");
    EXPECT_EQ(Paths::cachePath(), "/tmp/run-1/cache");
    EXPECT_EQ(Paths::tempPath(), "/tmp/run-1/tmp");
    EXPECT_EQ(Paths::assetDir(), "/phone/assets");

    Paths::reset();
    EXPECT_EQ(Paths::dataRoot(), Paths::desktopFolders().dataRoot);
}

TEST_F(PathsTest, FindsTheAssetTreeBesideTheRunningBinary) {
    // The test binary lives in the build's bin/, beside share/glamora, exactly like the game.
    EXPECT_EQ(std::filesystem::weakly_canonical(Paths::assetDir()),
              std::filesystem::weakly_canonical(GLAMORA_ASSET_DIR_FOR_TESTS));
    Paths::setAssetDir("/opt/glamora-assets");
    EXPECT_EQ(Paths::assetDir(), "/opt/glamora-assets");
}

TEST(PathsFileNames, AcceptsOnlyPlainNames) {
    // 255 characters is the longest name accepted, and one more is refused. Dots are refused only
    // as the whole name or before a slash, so "..hidden" passes. The NUL case passes its length,
    // 5, or the string would end at "nul" and be a plain name.
    const std::string longest(255, 'a');
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"photoshoot.scnbox", true},
        {"Party_Economy", true},
        {"..hidden", true},
        {"sari €.png", true},
        {longest, true},
        {"", false},
        {".", false},
        {"..", false},
        {"../prefs.db", false},
        {"a/b", false},
        {"/etc", false},
        {"a\\b", false},
        {"line\nbreak", false},
        {"tab\there", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {longest + "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::isSafeFileName(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
}  // namespace glamora
