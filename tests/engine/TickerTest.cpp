#include "engine/core/Ticker.h"

#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void run(Ticker& ticker, int frames) {
    for (int i = 0; i < frames; ++i) {
        ticker.update(kFrame);
    }
}

// Distinct addresses to stand for targets.
int _a, _b, _c;

TEST(TickerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    Ticker ticker;
    std::vector<std::string> order;
    ticker.scheduleUpdate(&_a, 5, [&](float) { order.push_back("a5"); });
    ticker.scheduleUpdate(&_b, -1, [&](float) { order.push_back("b-1"); });
    ticker.scheduleUpdate(&_c, 5, [&](float) { order.push_back("c5"); });
    int d;
    ticker.scheduleUpdate(&d, 0, [&](float) { order.push_back("d0"); });
    ticker.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "d0", "a5", "c5"}));
}

TEST(TickerTest, UpdatesRunBeforeTimersWithinAFrame) {
    Ticker ticker;
    std::vector<std::string> order;
    ticker.schedule(&_a, "timer", 0.0f, Ticker::REPEAT_FOREVER, 0.0f,
                    [&](float) { order.push_back("timer"); });
    ticker.scheduleUpdate(&_b, 100, [&](float) { order.push_back("update"); });
    ticker.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer"}));
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    int expectedFires;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TimerCase& c, std::ostream* out) {
    *out << c.name;
}

class TickerTimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TickerTimerTest, FiresTheRightNumberOfTimes) {
    const TimerCase& c = GetParam();
    Ticker ticker;
    int fires = 0;
    ticker.schedule(&_a, "t", c.interval, c.repeat, c.delay, [&](float) { ++fires; });
    run(ticker, c.frames);
    EXPECT_EQ(fires, c.expectedFires);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickerTimerTest,
    ::testing::Values(
        // Every frame, for ever.
        TimerCase{"everyFrame", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, 30, 30},
        // 0.1 s at 1/60 s: exactly 6 frames apart, no drift over a minute of frames.
        TimerCase{"tenthSecond", 0.1f, Ticker::REPEAT_FOREVER, 0.0f, 3600, 600},
        TimerCase{"tenthSecondJustBefore", 0.1f, Ticker::REPEAT_FOREVER, 0.0f, 5, 0},
        TimerCase{"tenthSecondOnTheDot", 0.1f, Ticker::REPEAT_FOREVER, 0.0f, 6, 1},
        // First and two repeats, then gone.
        TimerCase{"twoRepeats", 0.1f, 2, 0.0f, 600, 3},
        // A delay before the first fire, then the interval.
        TimerCase{"delayThenInterval", 0.5f, Ticker::REPEAT_FOREVER, 1.0f, 60, 1},
        TimerCase{"delayThenIntervalLater", 0.5f, Ticker::REPEAT_FOREVER, 1.0f, 90, 2},
        TimerCase{"onceAfterDelayNotYet", 0.0f, 0, 0.5f, 29, 0},
        TimerCase{"onceAfterDelay", 0.0f, 0, 0.5f, 30, 1},
        TimerCase{"onceAfterDelayOnlyOnce", 0.0f, 0, 0.5f, 300, 1}),
    [](const ::testing::TestParamInfo<TimerCase>& param) { return param.param.name; });

TEST(TickerTest, ReschedulingAKeyReplacesIt) {
    Ticker ticker;
    int first = 0, second = 0;
    ticker.schedule(&_a, "t", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, [&](float) { ++first; });
    ticker.schedule(&_a, "t", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, [&](float) { ++second; });
    run(ticker, 3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    // The same key on another target is another timer.
    ticker.schedule(&_b, "t", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, [&](float) { ++first; });
    run(ticker, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 4);
}

TEST(TickerTest, CallbacksMayCancelThemselvesAndOthersMidFrame) {
    Ticker ticker;
    int aRuns = 0, bRuns = 0;
    ticker.scheduleUpdate(&_a, 0, [&](float) {
        ++aRuns;
        ticker.unscheduleUpdate(&_a);
        ticker.unscheduleUpdate(&_b); // b comes later this frame: it must not run
    });
    ticker.scheduleUpdate(&_b, 1, [&](float) { ++bRuns; });
    ticker.schedule(&_c, "t", 0.0f, Ticker::REPEAT_FOREVER, 0.0f,
                    [&](float) { ticker.unscheduleAllForTarget(&_c); });
    run(ticker, 3);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
    EXPECT_FALSE(ticker.isScheduled(&_c, "t"));
}

TEST(TickerTest, DroppingATargetDropsWhatIsLeftHoweverTheRestWent) {
    // Every way an entry can go (replaced, cancelled, fired its last time, cancelled from a
    // callback, scheduled mid-frame) before the target is dropped: what is left of it must
    // never run again, and another target's schedules must run on.
    Ticker ticker;
    int fires = 0;
    int others = 0;
    const auto count = [&fires](float) { ++fires; };
    ticker.scheduleUpdate(&_b, 0, [&others](float) { ++others; });
    ticker.scheduleUpdate(&_a, 0, count);
    ticker.scheduleUpdate(&_a, 1, count); // replaces the first
    ticker.schedule(&_a, "every", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, count);
    ticker.schedule(&_a, "every", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, count); // replaces
    ticker.scheduleOnce(&_a, "once", 0.0f, count);
    ticker.schedule(&_a, "cancelled", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, count);
    ticker.unschedule(&_a, "cancelled");
    ticker.scheduleOnce(&_a, "cancels", 0.0f, [&](float) {
        ticker.unschedule(&_a, "every");
        ticker.schedule(&_a, "late", 0.0f, Ticker::REPEAT_FOREVER, 0.0f, count);
    });
    run(ticker, 2);
    EXPECT_GT(fires, 0);
    ticker.unschedule(&_a, "late");
    EXPECT_TRUE(ticker.isUpdateScheduled(&_a));
    ticker.unscheduleAllForTarget(&_a);
    fires = 0;
    others = 0;
    run(ticker, 3);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(others, 3);
    EXPECT_FALSE(ticker.isUpdateScheduled(&_a));
}

TEST(TickerTest, ScheduledDuringAFrameFirstRunsNextFrame) {
    Ticker ticker;
    int late = 0;
    ticker.scheduleUpdate(&_a, 0, [&](float) {
        if (!ticker.isUpdateScheduled(&_b)) {
            ticker.scheduleUpdate(&_b, -10, [&](float) { ++late; });
        }
    });
    ticker.update(kFrame);
    EXPECT_EQ(late, 0);
    ticker.update(kFrame);
    EXPECT_EQ(late, 1);
}

TEST(TickerTest, PausedTargetKeepsItsSchedulesButSkipsThem) {
    Ticker ticker;
    int runs = 0;
    ticker.scheduleUpdate(&_a, 0, [&](float) { ++runs; });
    ticker.pauseTarget(&_a);
    run(ticker, 5);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(ticker.isUpdateScheduled(&_a));
    ticker.resumeTarget(&_a);
    run(ticker, 5);
    EXPECT_EQ(runs, 5);
}

TEST(TickerTest, MainThreadQueueRunsEverythingPostedFromManyThreadsInOneFrame) {
    Ticker ticker;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::atomic<int> posted{0};
    int ran = 0; // touched only on this thread: a race would show under the sanitizer
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                ticker.runOnMainThread([&ran] { ++ran; });
                ++posted;
            }
        });
    }
    // Drain while the threads post: nothing may be lost or run twice.
    while (posted.load() < kThreads * kPerThread) {
        ticker.runMainThreadQueue();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ticker.runMainThreadQueue();
    EXPECT_EQ(ran, kThreads * kPerThread);
}

TEST(TickerTest, WorkPostedByQueuedWorkWaitsForTheNextFrame) {
    Ticker ticker;
    int second = 0;
    ticker.runOnMainThread([&] { ticker.runOnMainThread([&] { ++second; }); });
    ticker.runMainThreadQueue();
    EXPECT_EQ(second, 0);
    ticker.runMainThreadQueue();
    EXPECT_EQ(second, 1);
}

TEST(TickerTest, ACallbackHoldingTheLastReferenceToItsNodeCanBeDropped) {
    // The node's destructor cancels the node's own schedules while the ticker is still
    // throwing the callback away: both must come through whole.
    Ticker& ticker = Stage::getInstance().getTicker();
    Node* node = Node::create();
    node->retain();
    ReleasePool::getInstance().drain();
    RefPtr<Node> holder(node);
    node->release(); // now only the callback below keeps the node
    node->schedule([](float) {}, 0.5f, "other");
    ticker.schedule(&_a, "holder", 0.0f, Ticker::REPEAT_FOREVER, 0.0f,
                    [holder](float) { EXPECT_TRUE(holder); });
    holder.reset();
    ticker.update(kFrame);
    ticker.unschedule(&_a, "holder"); // frees the node, which unschedules "other"
    EXPECT_FALSE(ticker.isScheduled(&_a, "holder"));
    ticker.update(kFrame);
}

} // namespace
