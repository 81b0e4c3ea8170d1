// Sequences that await tweens, several things at once and a timeout, on virtual time: the frame each one goes on,
// what a killed tween does to the flow awaiting it, and a sequence that lives on while its element is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Runs flows over two tweened elements (its own, and a sibling "other") and writes down each step with its frame.
class Flow : public Behaviour {
    GLAMORA_COMPONENT(Flow)
public:
    Element* other = nullptr;
    std::vector<std::string> steps;
    std::uint64_t completedOn = 0;  // the frame a tween's completion action ran

    std::uint64_t now() const { return Engine::get().frameCount(); }
    void note(const std::string& what) { steps.push_back(what + "@" + std::to_string(now())); }

    Sequence AwaitMove(float duration) {
        note("begin");
        co_await Tweens::anchorPosX(element(), 100, duration).onComplete([this] {
            completedOn = now();
            note("action");
        });
        note("after " + std::to_string(static_cast<int>(element().anchoredPosition().x)));
        // Started where a completion action would start it: it runs from the next frame on.
        co_await Tweens::anchorPosX(element(), 0, duration);
        note("back");
    }
    Sequence Frames(int count) {
        for (int i = 0; i < count; ++i) co_await nextFrame();
        note("frames " + std::to_string(count));
    }
    Sequence All() {
        auto three = Frames(3);
        co_await waitAll(std::move(three), Tweens::anchorPosX(element(), 5, 0.2f), Tweens::anchorPosX(*other, 5, 0.5f),
                         seconds(0.3f));
        note("all");
    }
    Sequence Any() {
        auto slow = Frames(100);
        std::size_t first = co_await waitAny(Tweens::anchorPosX(element(), 5, 0.5f),
                                             Tweens::anchorPosX(*other, 5, 0.2f), std::move(slow));
        note("any " + std::to_string(first));
    }
    Sequence Timeout(float duration, float limit) {
        bool inTime = co_await timeout(limit, Tweens::anchorPosX(element(), 5, duration));
        note(inTime ? "in time" : "timed out");
    }
    Sequence TimeoutOfASequence() {
        auto slow = Frames(60);
        bool inTime = co_await timeout(0.5f, std::move(slow));
        note(inTime ? "in time" : "timed out");
    }
    Sequence AwaitOther() {
        note("begin");
        co_await Tweens::anchorPosX(*other, 5, 1.0f);
        note("after");
    }
    Sequence AwaitFade() {
        note("begin");
        co_await Tweens::imageAlpha(*other, 0, 0.2f);
        note("after");
    }
    Sequence Outer() {
        auto inner = AwaitOther();
        co_await std::move(inner);
        note("outer after");
    }
    Sequence AllWithOther() {
        co_await waitAll(Tweens::anchorPosX(element(), 5, 0.2f), Tweens::anchorPosX(*other, 5, 1.0f));
        note("all");
    }
    Sequence RaceWithOther() {
        std::size_t first =
            co_await waitAny(Tweens::anchorPosX(*other, 5, 0.2f), Tweens::anchorPosX(element(), 5, 0.5f));
        note("any " + std::to_string(first));
    }
    Sequence TimeoutOnOther() {
        bool inTime = co_await timeout(0.5f, Tweens::anchorPosX(*other, 5, 0.2f));
        note(inTime ? "in time" : "timed out");
    }
    Sequence AfterAnEndedTween() {
        WaitTween quick = Tweens::anchorPosX(element(), 5, 0.1f).completion();
        co_await seconds(0.5f);  // the tween completed meanwhile
        co_await quick;
        note("after");
    }
    Sequence Forever() {
        for (;;) {
            co_await Tweens::anchorPosX(element(), 5, 0.1f);
            note("tick");
        }
    }
};

class SequenceAwait : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::add<Flow>();
        Element& e = scenes().current().createRoot("flow");
        flow = &e.addComponent<Flow>();
        flow->other = &scenes().current().createRoot("other");
        step();  // frame 1
    }
    Flow* flow = nullptr;
};

// The sequence goes on in the frame the tween completes, right after the tween's own completion action, with the
// end value applied; the next tween it starts runs from the following frame, as one started by that action would.
TEST_F(SequenceAwait, AwaitingATweenGoesOnInTheFrameItCompletes) {
    flow->startSequence(flow->AwaitMove(0.5f));
    stepSeconds(2);
    ASSERT_EQ(flow->completedOn, 31u);  // 30 tween steps of 1/60 s from frame 1
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"begin@1", "action@31", "after 100@31", "back@61"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(SequenceAwait, WaitAllGoesOnWhenTheLastItemEnds) {
    flow->startSequence(flow->All());
    stepSeconds(1);
    // Frames(3) ends on frame 4, the 0.2 s tween on 13, 0.3 s on 19; the 0.5 s tween on frame 31 decides.
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"frames 3@4", "all@31"}));
}

TEST_F(SequenceAwait, WaitAnyYieldsTheFirstAndStopsTheOtherSequences) {
    flow->startSequence(flow->Any());
    stepSeconds(3);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"any 1@13"}));  // Frames(100) never notes anything
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
    // The losing tween ran on to its end.
    EXPECT_FLOAT_EQ(flow->element().anchoredPosition().x, 5);
}

struct TimeoutCase {
    float duration;
    float limit;
    const char* expected;
};
class SequenceTimeout : public SequenceAwait, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(SequenceTimeout, YieldsWhetherTheTweenCompletedInTime) {
    auto [duration, limit, expected] = GetParam();
    flow->startSequence(flow->Timeout(duration, limit));
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{expected}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceTimeout,
                         ::testing::Values(TimeoutCase{0.2f, 0.5f, "in time@13"},
                                           TimeoutCase{0.5f, 0.2f, "timed out@13"},
                                           TimeoutCase{1.0f, 0.75f, "timed out@46"}));

TEST_F(SequenceAwait, ATimedOutSequenceIsStopped) {
    flow->startSequence(flow->TimeoutOfASequence());
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"timed out@31"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(SequenceAwait, ATweenThatEndedBeforeTheWaitCountsAsCompleted) {
    flow->startSequence(flow->AfterAnEndedTween());
    stepSeconds(1);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"after@31"}));
}

// A tween killed, or dropped with its destroyed target, never completes: the flow awaiting it is stopped (not
// resumed, not left waiting), up to the sequence that was started; a wait-any or timeout with something else that
// may still end it goes on.
enum class Ending { Killed, TargetDestroyed };
class KilledTween : public SequenceAwait, public ::testing::WithParamInterface<Ending> {
protected:
    void end() {
        if (GetParam() == Ending::Killed)
            Tweens::kill(*flow->other);
        else
            flow->other->destroy();
    }
};

TEST_P(KilledTween, StopsTheWholeFlowAwaitingIt) {
    SequenceId id = flow->startSequence(flow->Outer());
    stepSeconds(0.5f);
    end();
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"begin@1"}));
    EXPECT_FALSE(engine().scheduler().isRunning(id));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_P(KilledTween, StopsAWaitAll) {
    flow->startSequence(flow->AllWithOther());
    stepSeconds(0.5f);
    end();
    stepSeconds(2);
    EXPECT_TRUE(flow->steps.empty());
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_P(KilledTween, LeavesAWaitAnyToTheOthers) {
    flow->startSequence(flow->RaceWithOther());
    step(5);
    end();
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"any 1@31"}));
}

TEST_P(KilledTween, LeavesATimeoutToItsTime) {
    flow->startSequence(flow->TimeoutOnOther());
    step(5);
    end();
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"timed out@31"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, KilledTween, ::testing::Values(Ending::Killed, Ending::TargetDestroyed));

TEST_F(SequenceAwait, ATweenThatCannotStartIsKilled) {
    // "other" has no Image to fade: the tween ends as it starts, killed.
    flow->startSequence(flow->AwaitFade());
    step();
    EXPECT_EQ(engine().tweens().activeCount(), 0u);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"begin@1"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(SequenceAwait, ASequenceAwaitingTweensDiesWithItsOwner) {
    flow->startSequence(flow->Forever());
    stepSeconds(0.25f);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"tick@7", "tick@13"}));
    flow->element().destroy();
    stepSeconds(1);  // the tween it awaited completes after it is gone (the sanitizer build sees any resume)
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

// Started to live until destroyed, a flow goes on while its element is hidden and shown again, as its tweens do.
TEST_F(SequenceAwait, ASequenceStartedUntilDestroyedOutlivesDeactivation) {
    flow->startSequence(flow->AwaitMove(0.5f), SequenceLife::UntilDestroyed);
    SequenceId plain = flow->startSequence(flow->Frames(100));
    step(5);
    flow->element().setActive(false);
    step(5);
    EXPECT_FALSE(engine().scheduler().isRunning(plain));
    flow->element().setActive(true);
    stepSeconds(2);
    EXPECT_EQ(flow->steps, (std::vector<std::string>{"begin@1", "action@31", "after 100@31", "back@61"}));

    flow->startSequence(flow->AwaitMove(0.5f), SequenceLife::UntilDestroyed);
    flow->element().destroy();
    step(40);
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

}  // namespace
}  // namespace glamora
