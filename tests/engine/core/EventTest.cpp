// Events skip listeners whose owner is gone; raising is safe while listeners come and go.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace glamora {
namespace {

struct Owner : Object {};

TEST(Event, CallsLiveListenersInOrderAndDropsDeadOnes) {
    Event event;
    std::vector<int> calls;
    auto first = std::make_unique<Owner>();
    auto second = std::make_unique<Owner>();
    event.connect(*first, [&] { calls.push_back(1); });
    event.connect(*second, [&] { calls.push_back(2); });
    event.connectForever([&] { calls.push_back(3); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    first.reset();
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    EXPECT_EQ(event.listenerCount(), 2u);

    event.disconnect(*second);
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(Event, ListenersMayConnectAndDisconnectWhileItIsRaised) {
    Event event;
    Owner a, b;
    std::vector<char> calls;
    event.connect(a, [&] {
        calls.push_back('a');
        event.disconnect(b);                              // b is skipped in this raise already
        event.connect(a, [&] { calls.push_back('n'); });  // heard from the next raise
    });
    event.connect(b, [&] { calls.push_back('b'); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<char>{'a'}));
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'n'}));
}

}  // namespace
}  // namespace glamora
