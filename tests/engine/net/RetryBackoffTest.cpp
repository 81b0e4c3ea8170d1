#include <gtest/gtest.h>

#include "engine/net/RetryBackoff.h"

namespace glamora {
namespace {

// 2 s, then doubling to 60 s, each after the first up to a quarter shorter; never longer than the full step.
TEST(RetryBackoffTest, DoublesFromTwoSecondsToAMinuteWithJitter) {
    const float full[] = {2, 4, 8, 16, 32, 60, 60, 60, 60, 60, 60, 60};
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        RetryBackoff backoff(seed);
        for (std::size_t i = 0; i < std::size(full); ++i) {
            const float wait = backoff.next();
            EXPECT_LE(wait, full[i]) << "failure " << i + 1;
            EXPECT_GE(wait, i == 0 ? full[i] : full[i] * (1 - RetryBackoff::kJitter)) << "failure " << i + 1;
        }
    }
}

TEST(RetryBackoffTest, JitterSpreadsPlayersApart) {
    RetryBackoff a(1), b(2);
    a.next(), b.next();
    EXPECT_NE(a.next(), b.next());
}

TEST(RetryBackoffTest, HonoursRetryAfterUpToTheCeilingAndStartsOverOnReset) {
    RetryBackoff backoff(7);
    EXPECT_EQ(backoff.next(10), 10.0f);
    EXPECT_EQ(backoff.next(3600), RetryBackoff::kMaxSeconds);
    const float third = backoff.next(0);  // a Retry-After shorter than the step does not shorten it
    EXPECT_GE(third, 8 * (1 - RetryBackoff::kJitter));
    EXPECT_EQ(backoff.failures(), 3);
    backoff.reset();
    EXPECT_EQ(backoff.next(), RetryBackoff::kFirstSeconds);
}

}  // namespace
}  // namespace glamora
