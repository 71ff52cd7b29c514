/*
 * Runs a scripted sequence of taps, keys and a timer on the headless host and compares the log of
 * frame numbers with a fixed list. The whole script is run twice in one process, which shows that
 * input lands on its frames and that a stage reset leaves nothing behind to alter the next run.
 */
#include "engine/platform/headless/HeadlessHost.h"

#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One scripted run: taps and keys land on their frames; the log records frame numbers.
std::vector<std::string> scriptedRun() {
    Stage& stage = Stage::getInstance();
    // The stage is shared by the process, so its frame count and scene must start afresh.
    stage.reset();
    std::vector<std::string> log;
    {
        HeadlessHost host;
        Scene* scene = Scene::create();
        Node* node = Node::create();
        scene->addChild(node);
        stage.runWithScene(scene);

        TouchListener* touches = TouchListener::create();
        touches->onTouchBegan = [&](Touch* t, InputEvent*) {
            log.push_back("began@" + std::to_string(stage.getFrameCount()) + " x" +
                          std::to_string(static_cast<int>(t->getLocation().x)));
            return true;
        };
        touches->onTouchEnded = [&](Touch*, InputEvent*) {
            log.push_back("ended@" + std::to_string(stage.getFrameCount()));
        };
        stage.getInputRouter().addTouchListener(touches, node);
        KeyListener* keys = KeyListener::create();
        keys->onKeyReleased = [&](int code, InputEvent*) {
            log.push_back("key" + std::to_string(code) + "@" +
                          std::to_string(stage.getFrameCount()));
        };
        stage.getInputRouter().addKeyListener(keys, node);
        node->schedule(
            [&](float) { log.push_back("timer@" + std::to_string(stage.getFrameCount())); }, 0.25f,
            "quarter");

        // The last argument is how many frames the finger stays down, so the touch ends on frame
        // 13.
        host.scheduleTap(10, Vec2(100, 200), 3);
        host.scheduleKey(20, KEY_BACK, true);
        host.scheduleKey(21, KEY_BACK, false);
        host.scheduleTap(5, Vec2(7, 7)); // scheduled out of order: still lands on frame 5
        host.runFrames(40);
        // Frames 0 to 39 have run, so 39 can no longer be scheduled.
        EXPECT_FALSE(host.scheduleKey(39, KEY_1, false)); // in the past
        EXPECT_EQ(host.getFrame(), 40u);
        EXPECT_NEAR(stage.getTotalTime(), 40.0 / 60.0, 1e-6);
    }
    // This comes after the host is destroyed and before the log, which the callbacks hold by
    // reference, is handed back.
    stage.reset();
    return log;
}

TEST(HeadlessHostTest, ScriptedInputLandsOnItsFramesAndRunsRepeat) {
    // Frames count from 0; a 0.25 s timer fires on every 15th frame.
    const std::vector<std::string> expected = {"began@5 x7", "ended@7", "began@10 x100", "ended@13",
                                               "timer@14",   "key6@21", "timer@29"};
    // At 60 frames a second, 0.25 s is 15 frames, so the timer fires on frames 14 and 29; the next
    // would be 44, past the 40 that are run. The tap on frame 5 gives no length and ends two
    // frames later.
    const std::vector<std::string> first = scriptedRun();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(scriptedRun(), first);
}

} // namespace
