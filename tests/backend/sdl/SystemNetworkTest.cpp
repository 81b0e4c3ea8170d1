// The system's network state, checked where it is known: a network namespace of the test's own whose only network
// is its loopback is offline; the same namespace given a default route is online. Each case runs the test program
// again inside `unshare`, where SystemNetworkInside answers for the state the parent expects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/sdl/SystemNetwork.h"

namespace {

constexpr const char* kExpectVar = "GLAMORA_NETWORK_EXPECT";

// The test program's exit status run inside a new user and network namespace after `setup` (shell commands).
int runInside(const std::string& setup, const std::string& expect) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "unshare -rn sh -c '" + setup + " " + kExpectVar + "=" + expect + " exec \"" + self +
                                "\" --gtest_filter=SystemNetworkInside.* >/dev/null 2>&1'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SystemNetwork, OfflineWithOnlyALoopbackOnlineWithARoute) {
    if (std::system("unshare -rn ip link set lo up >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this machine gives no network namespace to an unprivileged process (or has no ip command)";
    struct Case {
        const char* what;
        std::string setup;
        const char* expect;
    };
    const Case cases[] = {
        {"only the loopback", "ip link set lo up &&", "offline"},
        {"no network at all", "", "offline"},
        {"a default route", "ip link set lo up && ip route add default dev lo &&", "online"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runInside(c.setup, c.expect), 0) << "the monitor did not say " << c.expect;
    }
}

// Runs only inside runInside's namespace.
TEST(SystemNetworkInside, SaysWhatTheParentExpects) {
    const char* expect = std::getenv(kExpectVar);
    if (!expect) GTEST_SKIP() << "run by SystemNetwork.OfflineWithOnlyALoopbackOnlineWithARoute";
    auto network = glamora::SystemNetwork::open();
    ASSERT_TRUE(network);
    EXPECT_EQ(network->available(), std::string(expect) == "online");
    EXPECT_EQ(network->available(), std::string(expect) == "online");  // and again, with nothing new announced
}

}  // namespace
