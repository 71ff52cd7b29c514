/*
 * Checks how a timeline loaded from a layout file drives the nodes under the node it runs on. The
 * fixture builds one layout and starts its timeline on the root; tests then either jump to a frame
 * with pauseAt() and read node properties, or call play() and count steps, one step moving the
 * playhead one frame at speed 1. Passes that reach their end are counted through the last-frame
 * callback, which the tests compare with hand-worked totals. Malformed timelines are written as
 * small files of their own, loaded through the same loader and judged by the warnings they raise
 * and the values that survive.
 */
#include "engine/ui/Timeline.h"

#include "ArtFixture.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseSineOut.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// layout/timeline.csb built into the scene, with its timeline running on the root: a
// sprite "target" (tag 10) with a track for every property, a root track without a tag,
// a track whose tag only exists inside an embed, animations "show" (0..30) and "hide"
// (30..60), and an event "half" at frame 15.
class TimelineTest : public ArtFixture {
protected:
    // The cache is emptied before the load, since every test reads the same layout path and must
    // not be handed what an earlier test left. The files have to be in place before load(). The
    // ASSERT leaves SetUp early if the sprite is missing, and gtest then skips the test body, so
    // tests may use mTarget unchecked.
    void SetUp() override {
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        fs::copy(std::string(TAVRONA_TEST_DATA) + "/layout", path("layout"),
                 fs::copy_options::recursive);
        const auto white = [](int, int) { return Color4B(255, 255, 255, 255); };
        // The two pictures differ in size so that a sprite's content size tells which one it
        // shows: 8 × 8 before the frame key at 40, 100 × 10 from it on.
        writePng("ui/panel.png", 8, 8, white);
        writePng("ui/bar.png", 100, 10, white);
        mRoot = LayoutLoader::load("layout/timeline.csb");
        mScene->addChild(mRoot);
        mTarget = dynamic_cast<Sprite*>(Node::findByName(mRoot, "target"));
        ASSERT_NE(mTarget, nullptr);
        mTimeline = LayoutLoader::loadTimeline("layout/timeline.csb");
        // Set before the timeline starts running, so no finished pass escapes the count.
        mTimeline->setLastFrameCallback([this] { ++mLastFrames; });
        mRoot->runAction(mTimeline);
    }

    void TearDown() override {
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // A timeline read from `timeline` (the JSON of a "timeline" object) over a root with
    // one node of tag 5.
    Timeline* timelineOf(const std::string& timeline) {
        // A new name for each call: the loader keeps a cache that is not cleared between calls,
        // and a reused name could bring back the previous layout.
        const std::string file = "t" + std::to_string(mFiles++) + ".csb";
        // The argument is pasted in as raw JSON, so it may be the wrong type, such as an array,
        // but must still parse for the file to be readable.
        writeText(file, "{\"root\": {\"type\": \"Node\", \"children\": [{\"type\": \"Sprite\", "
                        "\"tag\": 5, \"name\": \"five\"}]}, \"timeline\": " +
                            timeline + "}");
        mOther = LayoutLoader::load(file);
        mScene->addChild(mOther);
        Timeline* result = LayoutLoader::loadTimeline(file);
        mOther->runAction(result);
        return result;
    }

    Node* mRoot = nullptr;
    Sprite* mTarget = nullptr;
    Timeline* mTimeline = nullptr;
    // Root of the latest layout made by timelineOf(); each call overwrites it, while the earlier
    // roots stay in the scene.
    Node* mOther = nullptr;
    int mLastFrames = 0;
    int mFiles = 0;
};

TEST_F(TimelineTest, EveryPropertyTakesItsKeyedValueAtChosenFrames) {
    // Frame 15 lies halfway through the scale's 30-frame blend, hence the curve at 0.5. Scale goes
    // from 1 to 2 in x and from 1 to 3 in y, which gives 1 + sine and 1 + 2 · sine.
    const float sine = EaseSineOut::curve(0.5f);
    struct Case {
        int frame;
        const char* what;
        std::function<void(Sprite*, Node*)> check;
    };
    const Case cases[] = {
        {30, "position halfway",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getPosition(), Vec2(300, 30)); }},
        {60, "position at the last key",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getPosition(), Vec2(600, 60)); }},
        {15, "scale eased sine out from uniform to per axis",
         [sine](Sprite* s, Node*) {
             EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f + sine);
             EXPECT_FLOAT_EQ(s->getScaleY(), 1.0f + 2.0f * sine);
         }},
        {45, "scale after the last key holds it",
         [](Sprite* s, Node*) {
             EXPECT_EQ(s->getScaleX(), 2.0f);
             EXPECT_EQ(s->getScaleY(), 3.0f);
         }},
        {5, "rotation before the first key holds it",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getRotation(), 90.0f); }},
        {15, "rotation eased in with rate 3",
         [](Sprite* s, Node*) {
             EXPECT_FLOAT_EQ(s->getRotation(), 90.0f + 90.0f * EaseIn::curve(0.5f, 3.0f));
         }},
        {15, "opacity rounds", [](Sprite* s, Node*) { EXPECT_EQ(s->getOpacity(), 128); }},
        {30, "colour blends per channel",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getColor(), Color3B(128, 0, 128)); }},
        {44, "visible before its key", [](Sprite* s, Node*) { EXPECT_TRUE(s->isVisible()); }},
        {45, "hidden from its key", [](Sprite* s, Node*) { EXPECT_FALSE(s->isVisible()); }},
        {39, "frame holds the earlier key",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getContentSize(), Size(8, 8)); }},
        {40, "frame changes at its key",
         [](Sprite* s, Node*) { EXPECT_EQ(s->getContentSize(), Size(100, 10)); }},
        {30, "a track without a tag moves the node the timeline runs on",
         [](Sprite*, Node* root) { EXPECT_EQ(root->getPosition(), Vec2(31, 2)); }},
    };
    // The cases are not in frame order (60, then 15, then 45, then 5), so each jump must set
    // values from its own frame alone, with nothing left over from the jump before.
    for (const Case& c : cases) {
        mTimeline->pauseAt(c.frame);
        c.check(mTarget, mRoot);
        // HasFailure() stays true for the rest of the test once anything fails, so going on would
        // blame every later case too. Stopping here names just the one that broke.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "at frame " << c.frame << ": " << c.what;
            return;
        }
    }
}

TEST_F(TimelineTest, PlaysSixtyFramesASecondAndHoldsTheLastFrame) {
    mTimeline->play(0, false);
    step(30);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 30);
    EXPECT_EQ(mTarget->getPosition(), Vec2(300, 30));
    EXPECT_EQ(mLastFrames, 0);
    step(30);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 60);
    EXPECT_FALSE(mTimeline->isPlaying());
    EXPECT_EQ(mLastFrames, 1);
    // Thirty steps past the end must neither report the pass again nor move the sprite.
    step(30);
    EXPECT_EQ(mLastFrames, 1);
    EXPECT_EQ(mTarget->getPosition(), Vec2(600, 60));
    // Still on its node, so it can be played again.
    EXPECT_EQ(mRoot->getNumberOfRunningActions(), 1u);

    // At double speed 30 steps cover all 60 frames, so a second pass is reported.
    mTimeline->setSpeed(2.0f);
    mTimeline->play(0, false);
    step(30);
    EXPECT_EQ(mLastFrames, 2);
}

TEST_F(TimelineTest, ADecorativeTimelineUnwatchedKeepsItsClockButNotItsNodes) {
    // play() below runs while drawing is still on and applies frame 0, so this also has to be the
    // sprite's position at frame 0 for the later comparison to hold.
    const Vec2 before = mTarget->getPosition();
    mTimeline->setDecorative(true);
    mTimeline->play(0, true);
    Stage::getInstance().setDrawingEnabled(false);
    step(70);
    // The clock ran as when drawn: one pass reported, ten frames into the next.
    EXPECT_EQ(mLastFrames, 1);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 10);
    EXPECT_EQ(mTarget->getPosition(), before);

    // Watched again: the first step shows the frame of then (here the next, frame 11).
    Stage::getInstance().setDrawingEnabled(true);
    // The position track moves 10 across and 1 up a frame, so frame 11 puts the sprite at (110,
    // 11).
    step(1);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 11);
    EXPECT_NEAR(mTarget->getPosition().x, 110.0f, 1e-3f);
    EXPECT_NEAR(mTarget->getPosition().y, 11.0f, 1e-3f);

    // A finished pass still shows its last frame once someone watches.
    mTimeline->play(0, false);
    Stage::getInstance().setDrawingEnabled(false);
    // Longer than the 60-frame pass, so the timeline has already stopped when drawing comes back,
    // and the last frame must still be applied.
    step(90);
    EXPECT_FALSE(mTimeline->isPlaying());
    EXPECT_EQ(mTarget->getPosition(), Vec2(0, 0)); // as play() set it
    Stage::getInstance().setDrawingEnabled(true);
    step(1);
    EXPECT_EQ(mTarget->getPosition(), Vec2(600, 60));

    // A timeline that is not decorative moves its nodes unwatched too.
    mTimeline->setDecorative(false);
    mTimeline->play(0, false);
    Stage::getInstance().setDrawingEnabled(false);
    step(30);
    EXPECT_EQ(mTarget->getPosition(), Vec2(300, 30));
}

TEST_F(TimelineTest, ALoopWrapsToItsStartAndReportsEachPassOnce) {
    mTimeline->play(0, true);
    // 150 steps are two passes of 60 and 30 frames into the third.
    step(150);
    EXPECT_EQ(mLastFrames, 2);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 30);
    EXPECT_TRUE(mTimeline->isPlaying());

    mTimeline->play(40, true); // loops 40..60
    mLastFrames = 0;
    // The range is 20 frames long: 20 steps finish one pass, and the other 10 lead from 40 to 50.
    step(30);
    EXPECT_EQ(mLastFrames, 1);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 50);
}

TEST_F(TimelineTest, NamedAnimationsPlayTheirOwnRange) {
    EXPECT_TRUE(mTimeline->playAnimation("hide", false));
    EXPECT_EQ(mTimeline->getCurrentFrame(), 30);
    EXPECT_EQ(mTarget->getPosition(), Vec2(300, 30)); // applied at once
    step(30);
    EXPECT_EQ(mLastFrames, 1);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 60);

    EXPECT_TRUE(mTimeline->playAnimation("show", true));
    // "show" is 30 frames long, so 45 steps wrap once and end at 15. The count goes from 1 to 2.
    step(45);
    EXPECT_EQ(mLastFrames, 2);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 15);

    // An unknown name returns false with a warning and leaves the current playback alone: "show"
    // is still running, with its end at 30.
    EXPECT_FALSE(mTimeline->playAnimation("nope", false));
    EXPECT_EQ(warningsWith("no animation \"nope\""), 1);
    EXPECT_TRUE(mTimeline->isPlaying());
    EXPECT_EQ(mTimeline->getEndFrame(), 30);
}

TEST_F(TimelineTest, TheLastFrameCallbackMayPlayStopOrRemove) {
    // One animation once, then another looping from its end, as a special effect hands
    // over to the normal one.
    mTimeline->setLastFrameCallback([this] {
        ++mLastFrames;
        if (mLastFrames == 1) {
            // Starts a new range from inside the report of the old one's end. The timeline must
            // not then stop itself or advance the new range in that same step, which is why frame
            // 30 is expected right after.
            mTimeline->playAnimation("hide", true);
        }
    });
    mTimeline->playAnimation("show", false);
    step(30);
    EXPECT_EQ(mTimeline->getStartFrame(), 30);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 30);
    // From 30, 30 steps end the first pass of "hide" and 15 more reach frame 45.
    step(45);
    EXPECT_EQ(mLastFrames, 2);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 45);

    mTimeline->setLastFrameCallback([this] { mRoot->removeFromParent(); });
    // Removing the root takes it out of the scene and ends its actions; these references keep both
    // objects alive so that they can still be examined afterwards.
    RefPtr<Node> root(mRoot);
    RefPtr<Timeline> timeline(mTimeline);
    // From frame 45, 15 steps reach 60, where the callback removes the root in the middle of the
    // timeline's own step.
    step(15);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(timeline->getTarget(), nullptr);
    step(60);
}

TEST_F(TimelineTest, FrameEventsFireAsThePlayheadPassesThem) {
    std::vector<std::string> events;
    mTimeline->setFrameEventCallback([&events](const std::string& name, int frame) {
        events.push_back(name + "@" + std::to_string(frame));
    });
    mTimeline->play(0, true);
    step(14);
    EXPECT_TRUE(events.empty());
    step(1);
    EXPECT_EQ(events, std::vector<std::string>{"half@15"});
    // 75 steps in all: the playhead wraps at 60 and passes 15 a second time on the last of them.
    step(60);
    EXPECT_EQ(events.size(), 2u);
    mTimeline->play(15, false);
    step(1);
    EXPECT_EQ(events.size(), 3u) << "an event on the first frame played fires too";
}

TEST_F(TimelineTest, ARangeOfNoLengthReportsItsEndOnceAtTheFirstStep) {
    // With no length there is nothing to repeat, so looping must stop after one report just as a
    // single play does, rather than report at each step.
    for (bool loop : {false, true}) {
        mLastFrames = 0;
        mTimeline->play(20, 20, loop);
        step(1);
        EXPECT_EQ(mLastFrames, 1) << loop;
        EXPECT_FALSE(mTimeline->isPlaying()) << loop;
        step(5);
        EXPECT_EQ(mLastFrames, 1) << loop;
    }
}

TEST_F(TimelineTest, TagsAreNotLookedUpInsideEmbeds) {
    // The outer file's track for tag 2 must not move the embed's own tag 2 node.
    auto* embed = dynamic_cast<EmbedNode*>(Node::findByName(mRoot, "FileNode_1"));
    ASSERT_NE(embed, nullptr);
    Node* star = Node::findByName(embed, "star");
    mTimeline->play(0, false);
    step(5);
    EXPECT_EQ(star->getPosition(), Vec2(0, 0));
    EXPECT_EQ(warningsWith("no node with tag 2"), 1);
    // Another timeline of the same file does not warn again.
    mRoot->runAction(LayoutLoader::loadTimeline("layout/timeline.csb"));
    EXPECT_EQ(warningsWith("no node with tag 2"), 1);
}

TEST_F(TimelineTest, ATimelineRunsOnAnyNodeAndAnimatesItAsItsRoot) {
    Node* badge = Node::create();
    mScene->addChild(badge);
    Timeline* timeline = LayoutLoader::loadTimeline("layout/timeline.csb");
    // play() comes before runAction() here, so a timeline has to accept a range while it has no
    // node yet.
    timeline->play(0, false);
    badge->runAction(timeline);
    step(60);
    EXPECT_EQ(badge->getPosition(), Vec2(61, 2));
}

TEST_F(TimelineTest, AnEmbedsTimelineSurvivesStoppingEveryActionOfTheNode) {
    auto* embed = dynamic_cast<EmbedNode*>(Node::findByName(mRoot, "FileNode_1"));
    ASSERT_NE(embed, nullptr);
    // The embed runs its timeline as an action tagged with the embed's own tag, which is how it is
    // found here.
    auto* timeline = dynamic_cast<Timeline*>(embed->getActionByTag(embed->getTag()));
    ASSERT_NE(timeline, nullptr);
    embed->stopAllActions();
    step(); // the release pool drains: only the embed keeps the timeline now
    timeline->play(0, true);
    embed->runAction(timeline);
    step(15);
    EXPECT_FLOAT_EQ(Node::findByName(embed, "star")->getRotation(), 45.0f);
    EXPECT_EQ(embed->getActionByTag(embed->getTag()), timeline);
}

TEST_F(TimelineTest, ANodeRemovedWhileAnimatedStaysSafe) {
    mTimeline->play(0, true);
    step(5);
    // Removed in mid-loop, so the remaining steps keep writing to a sprite that is no longer in
    // the scene.
    mTarget->removeFromParent();
    step(30); // the timeline still holds the sprite it animates; nothing dangles
    mRoot->stopAllActions();
    step();
    SUCCEED();
}

TEST_F(TimelineTest, BrokenTimelinesReadWhatTheyCan) {
    struct Case {
        const char* what;
        const char* timeline;
        const char* warning;
        // May be null, when the warning is all there is to check.
        std::function<void(Timeline*, Node*)> check;
    };
    const Case cases[] = {
        {"not an object", "[]", "timeline: must be an object",
         [](Timeline* t, Node*) { EXPECT_EQ(t->getDuration(), 0); }},
        {"unknown property",
         R"({"tracks": [{"tag": 5, "property": "skew", "keys": [{"frame": 0, "value": 1}]}]})",
         "unknown property \"skew\"", nullptr},
        {"keys not an array", R"({"tracks": [{"tag": 5, "property": "rotation", "keys": 3}]})",
         "\"keys\" must be an array", nullptr},
        {"bad frames and values skip their keys",
         R"({"tracks": [{"tag": 5, "property": "rotation", "keys": [
             {"frame": -1, "value": 1}, {"frame": 2.5, "value": 1}, {"frame": 3, "value": [1]},
             {"frame": 10, "value": 40}]}]})",
         "\"frame\" must be an integer",
         [](Timeline* t, Node* five) {
             // Only the key at frame 10 survives. Frame 0 comes before it and so holds its value,
             // 40, and the duration is taken from it too.
             t->pauseAt(0);
             EXPECT_EQ(five->getRotation(), 40.0f);
             EXPECT_EQ(t->getDuration(), 10);
         }},
        {"unsorted keys are sorted and the later of two on a frame wins",
         R"({"tracks": [{"tag": 5, "property": "rotation", "keys": [
             {"frame": 20, "value": 20}, {"frame": 0, "value": 1}, {"frame": 0, "value": 0}]}]})",
         "two keys on one frame",
         [](Timeline* t, Node* five) {
             // Halfway from 0 to 20 is 10; had the earlier key on frame 0 won, its value 1 would
             // give 10.5.
             t->pauseAt(10);
             EXPECT_EQ(five->getRotation(), 10.0f);
         }},
        {"unknown ease is linear",
         R"({"tracks": [{"tag": 5, "property": "rotation", "keys": [
             {"frame": 0, "value": 0}, {"frame": 10, "value": 10, "ease": "wobble"}]}]})",
         "unknown ease \"wobble\": linear",
         [](Timeline* t, Node* five) {
             t->pauseAt(3);
             EXPECT_FLOAT_EQ(five->getRotation(), 3.0f);
         }},
        {"animations out of order, twice named or past the end",
         R"({"duration": 20, "animations": [{"name": "a", "start": 5, "end": 2},
             {"name": "b", "start": 0, "end": 10}, {"name": "b", "start": 1, "end": 2},
             {"name": "c", "start": 10, "end": 90}]})",
         "ends (2) before it starts (5)",
         [](Timeline* t, Node*) {
             // "a" is dropped for ending before it starts, the first "b" is kept over its
             // namesake, and "c" is cut from 90 to the duration of 20.
             EXPECT_FALSE(t->hasAnimation("a"));
             ASSERT_TRUE(t->playAnimation("b", false));
             EXPECT_EQ(t->getEndFrame(), 10);
             ASSERT_TRUE(t->playAnimation("c", false));
             EXPECT_EQ(t->getEndFrame(), 20);
         }},
        {"speed out of range", R"({"speed": 0})", "\"speed\" must be a number",
         [](Timeline* t, Node*) { EXPECT_EQ(t->getSpeed(), 1.0f); }},
        {"a bad tag skips its track",
         R"({"tracks": [{"tag": "x", "property": "rotation", "keys": [{"frame": 0, "value": 5}]}]})",
         "\"tag\" must be an integer", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a warning from an earlier one cannot satisfy the check.
        mWarnings.clear();
        Timeline* timeline = timelineOf(c.timeline);
        // At least one, not exactly one, since a case may hold several faults that share a
        // wording.
        EXPECT_GE(warningsWith(c.warning), 1)
            << c.what << ": " << (mWarnings.empty() ? "no warning" : mWarnings.front());
        if (c.check) {
            c.check(timeline, Node::findByName(mOther, "five"));
        }
        // Whatever was left of the broken timeline must also loop for a few steps, even with no
        // tracks or a duration of 0.
        timeline->play(0, true);
        step(3);
    }
}

TEST_F(TimelineTest, PlayingOutsideTheTimelineClamps) {
    mTimeline->play(-5, 500, false);
    EXPECT_EQ(mTimeline->getStartFrame(), 0);
    EXPECT_EQ(mTimeline->getEndFrame(), 60);
    mTimeline->pauseAt(900);
    EXPECT_EQ(mTimeline->getCurrentFrame(), 60);
    // Three values were out of range: -5 and 500 in play(), then 900 in pauseAt().
    EXPECT_GE(warningsWith("outside 0..60"), 3);
}

} // namespace
