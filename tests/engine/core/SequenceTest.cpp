// Timed sequences on virtual time: exact resume frames, the other waits, and sequences dying with their owner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Records on which frame each step of its sequence ran.
class Waiter : public Behaviour {
    GLAMORA_COMPONENT(Waiter)
public:
    float waitSeconds = 1;
    bool flag = false;
    std::vector<std::uint64_t> frames;  // frame of each resume
    std::vector<std::string> steps;

    std::uint64_t now() const { return Engine::get().frameCount(); }
    bool isFlagSet() const { return flag; }

    // Leaves two entries in frames: the frame it starts on, which is the one startSequence is
    // called in, and the frame the wait ends on.
    Sequence WaitFor(float s) {
        frames.push_back(now());
        auto wait = seconds(s);
        co_await wait;
        frames.push_back(now());
    }
    Sequence Mixed() {
        steps.push_back("begin@" + std::to_string(now()));
        co_await nextFrame();
        steps.push_back("next@" + std::to_string(now()));
        co_await endOfFrame();
        steps.push_back("end@" + std::to_string(now()));
        // The condition is a member function tested on this object, so a test ends the wait by
        // setting flag between two steps.
        auto flagged = until(&Waiter::isFlagSet, this);
        co_await flagged;
        steps.push_back("until@" + std::to_string(now()));
        // A wait of zero still gives up the current frame: reached on frame 5, it goes on in frame
        // 6.
        co_await seconds(0);
        steps.push_back("zero@" + std::to_string(now()));
    }
    Sequence Forever() {
        for (;;) {
            co_await nextFrame();
            steps.push_back("tick@" + std::to_string(now()));
        }
    }
    // The parameter hides the member of the same name. With 0 the loop never suspends, so the
    // sequence ends in the frame it began.
    Sequence Inner(int frames) {
        steps.push_back("inner@" + std::to_string(now()));
        for (int i = 0; i < frames; ++i) co_await nextFrame();
        steps.push_back("inner done@" + std::to_string(now()));
    }
    // Covers an inner sequence that ends at once and one that spans frames. Started on frame 1,
    // Inner(0) is over on frame 1 and Inner(2) on frame 3, and the outer one goes on in that same
    // frame both times.
    Sequence Outer() {
        auto quick = Inner(0);
        co_await std::move(quick);
        steps.push_back("after quick@" + std::to_string(now()));
        auto slow = Inner(2);
        co_await std::move(slow);
        steps.push_back("after slow@" + std::to_string(now()));
    }
    Sequence DeactivateSelfMidway() {
        steps.push_back("before");
        // The call returns into this body, which runs on to the next co_await and is not resumed
        // from there.
        element().setActive(false);  // stops this very sequence while it runs
        co_await nextFrame();
        steps.push_back("after");
    }
};

class Sequences : public test::EngineFixture {
protected:
    // No frame is stepped here, so each test makes frame 1 itself, and the timing test can set its
    // frame rate before that.
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::add<Waiter>();
        Element& e = scenes().current().createRoot("waiter");
        waiter = &e.addComponent<Waiter>();
    }
    Waiter* waiter = nullptr;
};

struct TimingCase {
    float fps;
    float wait;
};

class SequenceTiming : public Sequences, public ::testing::WithParamInterface<TimingCase> {};

// A wait started on frame 1 resumes on the first frame whose time is at least its end.
TEST_P(SequenceTiming, ResumesOnTheFirstFrameAtOrAfterTheWait) {
    auto [fps, wait] = GetParam();
    setFps(fps);
    step();
    waiter->startSequence(waiter->WaitFor(wait));
    // The cast drops any fraction of a frame, and the five extra steps leave room for the resume,
    // even a late one, to be recorded and compared.
    for (int i = 0; i < static_cast<int>(wait * fps) + 5; ++i) step();
    ASSERT_EQ(waiter->frames.size(), 2u);
    EXPECT_EQ(waiter->frames[0], 1u);
    // The small subtraction absorbs float error: 0.1f is slightly more than 0.1, so times 60 it
    // gives just over 6, which would round up to 7 instead of 6. A real fraction still rounds up:
    // 0.31 s at 60 fps is 18.6, so 19 frames and a resume on frame 20.
    auto framesToWait = static_cast<std::uint64_t>(std::ceil(static_cast<double>(wait) * fps - 1e-6));
    EXPECT_EQ(waiter->frames[1], 1 + framesToWait) << wait << " s at " << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Waits, SequenceTiming,
                         ::testing::Values(TimingCase{60, 2.5f}, TimingCase{30, 2.5f}, TimingCase{60, 0.1f},
                                           TimingCase{10, 0.7f}, TimingCase{60, 0.31f}, TimingCase{50, 4.0f},
                                           TimingCase{60, 0.016f}));

TEST_F(Sequences, NextFrameEndOfFrameUntilAndZeroWaits) {
    step();  // frame 1
    waiter->startSequence(waiter->Mixed());
    step(3);  // frames 2..4
    // Set after frame 4 has run, so the waiting sequence first sees it on frame 5.
    waiter->flag = true;
    step(2);  // frames 5, 6
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"begin@1", "next@2", "end@2", "until@5", "zero@6"}));
}

TEST_F(Sequences, ASequenceAwaitsAnotherOne) {
    step();
    SequenceId outer = waiter->startSequence(waiter->Outer());
    step(4);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"inner@1", "inner done@1", "after quick@1", "inner@1",
                                                       "inner done@3", "after slow@3"}));
    EXPECT_FALSE(engine().scheduler().isRunning(outer));

    // Stopping the outer one stops the inner one it waits for.
    waiter->steps.clear();
    // Starts on frame 5, so Inner(2) would end on frame 7. The stop comes after frame 6, while the
    // inner one is still halfway, and neither "inner done" nor "after slow" may follow.
    outer = waiter->startSequence(waiter->Outer());
    step();
    waiter->stopSequence(outer);
    step(4);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"inner@5", "inner done@5", "after quick@5", "inner@5"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(Sequences, StoppingNeverResumes) {
    step();
    SequenceId id = waiter->startSequence(waiter->Forever());
    step(2);
    EXPECT_TRUE(engine().scheduler().isRunning(id));
    waiter->stopSequence(id);
    step(3);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"tick@2", "tick@3"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(Sequences, DeactivatingTheElementKillsItsSequencesForGood) {
    step();
    waiter->startSequence(waiter->Forever());
    bool fired = false;
    // Due about six frames after frame 1, but the element is deactivated after frame 2. The half
    // second stepped after reactivation goes well past that time, so a call that had merely been
    // paused would show.
    waiter->invoke(0.1f, [&] { fired = true; });
    step();
    waiter->element().setActive(false);
    step(2);
    waiter->element().setActive(true);  // reactivating does not bring them back
    stepSeconds(0.5f);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"tick@2"}));
    EXPECT_FALSE(fired);
}

// Unlike deactivating the element, disabling the behaviour leaves the ticks of frames 2 and 3 in
// place.
TEST_F(Sequences, DisablingOnlyTheBehaviourKeepsItsSequences) {
    step();
    waiter->startSequence(waiter->Forever());
    waiter->setEnabled(false);
    step(2);
    EXPECT_EQ(waiter->steps.size(), 2u);
}

TEST_F(Sequences, ASequenceDiesWithItsOwner) {
    step();
    waiter->startSequence(waiter->Forever());
    step();
    waiter->element().destroy();
    step(3);
    // Asks the scheduler alone, since waiter belonged to the element just destroyed.
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(Sequences, ASequenceMayDeactivateItsOwnElement) {
    step();
    waiter->startSequence(waiter->DeactivateSelfMidway());
    step(3);
    EXPECT_EQ(waiter->steps, (std::vector<std::string>{"before"}));
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

TEST_F(Sequences, InvokeFiresOnceAfterItsDelay) {
    step();
    int calls = 0;
    std::uint64_t firedOn = 0;
    waiter->invoke(0.5f, [&] {
        ++calls;
        firedOn = engine().frameCount();
    });
    // Half a second is 30 frames at 60 fps, counted from frame 1, hence frame 31. Running for two
    // seconds leaves time for a repeated call to be counted.
    stepSeconds(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedOn, 31u);
}

TEST_F(Sequences, ASceneSwitchEndsTheOldScenesSequences) {
    step();
    waiter->startSequence(waiter->Forever());
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "other"}]})"));
    // Checked with no step after the load, so the old sequences must already be gone when
    // loadLayout returns.
    EXPECT_EQ(engine().scheduler().activeCount(), 0u);
}

}  // namespace
}  // namespace glamora
