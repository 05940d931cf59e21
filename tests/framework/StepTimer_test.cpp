#include "framework/StepTimer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tessera {
namespace {

// Each test runs on a scripted clock that only moves when the test says so.
class StepTimerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetClock(&m_Clock); }
    void TearDown() override { platform::SetClock(nullptr); }

    platform::ScriptedClock m_Clock;
};

TEST_F(StepTimerTest, FirstAdvanceRunsOneUpdateAndCountsOneFrame) {
    StepTimer timer;
    EXPECT_EQ(timer.GetFrameCount(), 0u);
    int updates = 0;
    m_Clock.Advance(166666);
    timer.Advance([&] { ++updates; });
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timer.GetFrameCount(), 1u);
    EXPECT_EQ(timer.GetElapsedTicks(), 166666u);
    EXPECT_FALSE(timer.IsFixedTimeStep());
}

TEST_F(StepTimerTest, StepLengthIsClampedBothWays) {
    struct Case {
        const char* name;
        std::int64_t step;
        std::uint64_t elapsedTicks;
        float seconds;
    };
    const Case cases[] = {
        {"two-second stall counts a tenth of a second", 20'000'000, 1'000'000, 0.1f},
        {"just over a tenth is cut to a tenth", 1'000'001, 1'000'000, 0.1f},
        {"a 60 Hz frame", 166'666, 166'666, 0.0166666f},
        {"zero step reads as a millisecond", 0, 0, 0.001f},
        {"a few ticks keep their value but read as a millisecond", 7, 7, 0.001f},
        {"a clock that went back counts as a stall", -50, 1'000'000, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepTimer timer;
        m_Clock.Advance(c.step);
        timer.Advance([] {});
        EXPECT_EQ(timer.GetElapsedTicks(), c.elapsedTicks);
        EXPECT_FLOAT_EQ(timer.GetFrameSeconds(), c.seconds);
        EXPECT_LE(timer.GetFrameSeconds(), 0.1f);
        EXPECT_EQ(timer.GetFrameCount(), 1u);
    }
}

TEST_F(StepTimerTest, UpdateSeesTheNewStepAndTotalsAccumulate) {
    StepTimer timer;
    float seenSeconds = 0.0f;
    std::uint32_t seenCount = 0;
    m_Clock.Advance(200'000);
    timer.Advance([&] {
        seenSeconds = timer.GetFrameSeconds();
        seenCount = timer.GetFrameCount();
    });
    EXPECT_FLOAT_EQ(seenSeconds, 0.02f);
    EXPECT_EQ(seenCount, 1u);

    m_Clock.Advance(30'000'000);
    timer.Advance([] {});
    EXPECT_EQ(timer.GetTotalTicks(), 1'200'000u);
    EXPECT_EQ(timer.GetFrameCount(), 2u);
}

TEST_F(StepTimerTest, ExceptionFromTheUpdatePassesThroughAfterTheStepIsCounted) {
    StepTimer timer;
    m_Clock.Advance(100'000);
    EXPECT_THROW(timer.Advance([] { throw std::runtime_error("update"); }), std::runtime_error);
    EXPECT_EQ(timer.GetFrameCount(), 1u);
    EXPECT_EQ(timer.GetElapsedTicks(), 100'000u);
}

TEST_F(StepTimerTest, FramesPerSecondChangesOnlyAfterAWholeSecond) {
    StepTimer timer;
    // 59 frames of 1/60 s fall short of a second.
    for (int i = 0; i < 59; ++i) {
        m_Clock.Advance(166'666);
        timer.Advance([] {});
    }
    EXPECT_EQ(timer.GetFramesPerSecond(), 0u);
    m_Clock.Advance(166'666 + 100);
    timer.Advance([] {});
    EXPECT_EQ(timer.GetFramesPerSecond(), 60u);
    // The remainder carries: the next second, at 30 frames a second, is crossed on its 30th.
    for (int i = 0; i < 29; ++i) {
        m_Clock.Advance(333'333);
        timer.Advance([] {});
    }
    EXPECT_EQ(timer.GetFramesPerSecond(), 60u);
    m_Clock.Advance(333'333);
    timer.Advance([] {});
    EXPECT_EQ(timer.GetFramesPerSecond(), 30u);
}

TEST_F(StepTimerTest, FixedStepSnapsNearTargetAndWaitsForAWholeStep) {
    StepTimer timer;
    timer.SetFixedTimeStep(true);
    int updates = 0;
    const auto count = [&] { ++updates; };

    for (const std::int64_t step : {166'666 - 2'499, 166'666 + 2'499}) {
        SCOPED_TRACE(step);
        const int before = updates;
        m_Clock.Advance(step);
        timer.Advance(count);
        EXPECT_EQ(updates, before + 1);
        EXPECT_EQ(timer.GetElapsedTicks(), 166'666u);
    }
    // Shorter than the target: no update, the frame count stays.
    const std::uint32_t frames = timer.GetFrameCount();
    m_Clock.Advance(100'000);
    timer.Advance(count);
    EXPECT_EQ(timer.GetFrameCount(), frames);
    // The carried time completes a step with the next short one.
    m_Clock.Advance(100'000);
    timer.Advance(count);
    EXPECT_EQ(timer.GetFrameCount(), frames + 1);
    // A stall of a tenth of a second runs six steps at once.
    m_Clock.Advance(20'000'000);
    timer.Advance(count);
    EXPECT_EQ(timer.GetFrameCount(), frames + 7);
}

TEST_F(StepTimerTest, OneAdvanceRunsSixStepsAtMostAndDropsWhatIsLeftBeyond) {
    // Advances of the ticks given, and the steps each runs.
    struct Advance {
        std::int64_t ticks;
        int steps;
    };
    const struct {
        const char* name;
        std::vector<Advance> advances;
    } cases[] = {
        // 0.0333329 s runs one step and carries one three ticks short of a second; the stall's
        // tenth of a second (six steps and four ticks) would complete it.
        {"a stall after a carry within four ticks of a step",
         {{333'329, 1}, {10'000'000, 6}, {166'666, 1}, {166'666, 1}}},
        {"a stall with nothing carried", {{166'666, 1}, {10'000'000, 6}, {166'666 - 4, 1}}},
        // Less than a step is left beyond the six: it stays carried.
        {"a stall after a carry of half a step", {{250'000, 1}, {10'000'000, 6}, {83'328, 1}, {100'000, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.advances.empty());
        StepTimer timer;
        timer.SetFixedTimeStep(true);
        int n = 0;
        for (const Advance& advance : c.advances) {
            SCOPED_TRACE(n++);
            int steps = 0;
            m_Clock.Advance(advance.ticks);
            timer.Advance([&] { ++steps; });
            EXPECT_EQ(steps, advance.steps);
            EXPECT_LE(steps, static_cast<int>(StepTimer::MaxStepsPerAdvance));
        }
    }
}

} // namespace
} // namespace tessera
