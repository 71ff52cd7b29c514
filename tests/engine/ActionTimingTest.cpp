// Action timing at the fixed step the headless host uses: when each action ends, what it
// leaves on the node, and how composites carry time between their parts.
#include "engine/action/Actions.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks actions by stepping frames and comparing the outcome with values worked out by hand. One
// table runs whole actions on a node and reads a single property; another feeds eases one progress
// value and reads what a recording action received. The remaining tests note the frame on which
// calls are made or inspect the progress passed to the recorder. The recurring question is what
// happens when a part ends between two frames, so many durations are deliberately not whole
// numbers of steps, such as 0.125 s, which is 7.5.
constexpr float kStep = 1.0f / 60.0f;

// A curve of the game's own, as the game would write one: it records what the engine
// hands it.
class Recorder : public ActionInterval {
public:
    static Recorder* create(float duration) { return createAutoreleased<Recorder>(duration); }
    bool init(float duration) { return initWithDuration(duration); }

    // The copy has the same length but empty records: counts and progress belong to one object and
    // are not carried over.
    Recorder* clone() const override { return create(mDuration); }
    // A recorder has no direction, so its reverse is simply a new one. A composite or ease that
    // reverses its parts therefore ends up holding a different recorder from the one it was given.
    Recorder* reverse() const override { return create(mDuration); }
    // The base class still has to see the target and start its own clock, so the override adds the
    // count after calling it.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++mStarts;
    }
    void stop() override {
        ++mStops;
        ActionInterval::stop();
    }
    // Stores the value without clamping it, so progress below 0 or above 1 from an ease remains
    // visible to the tests.
    void update(float t) override { mProgress.push_back(t); }

    int mStarts = 0;
    int mStops = 0;
    std::vector<float> mProgress;
};

class ActionTest : public ::testing::Test {
protected:
    // The scene is entered with a frame of its own before the node is added, so the frames counted
    // by the tests belong entirely to the action.
    void SetUp() override {
        Scene* scene = Scene::create();
        Stage::getInstance().runWithScene(scene);
        Stage::getInstance().drawFrame(kStep); // the scene enters
        mNode = Node::create();
        scene->addChild(mNode);
    }
    void TearDown() override { Stage::getInstance().reset(); }

    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kStep);
        }
    }

    Node* mNode = nullptr; // owned by the scene
};

// --- The table ---------------------------------------------------------------------------

enum class Property { X, Y, ScaleX, ScaleY, Rotation, Opacity, Visible };

// Turns the different property types into one float, so the table needs a single expected column.
// Visibility becomes 1 or 0 and opacity keeps its scale up to 255.
float read(const Node& node, Property property) {
    switch (property) {
    case Property::X:
        return node.getPositionX();
    case Property::Y:
        return node.getPositionY();
    case Property::ScaleX:
        return node.getScaleX();
    case Property::ScaleY:
        return node.getScaleY();
    case Property::Rotation:
        return node.getRotation();
    case Property::Opacity:
        return node.getOpacity();
    case Property::Visible:
        return node.isVisible() ? 1.0f : 0.0f;
    }
    // Reached only by a value outside the enumerators; the function still has to return something
    // there.
    return 0.0f;
}

struct TimingCase {
    const char* name;
    // Builds the action to run; may prepare the node (a start value, a second action).
    std::function<Action*(Node*)> make;
    // Steps taken after runAction. The expected value and the done flag are both read after the
    // last of them.
    int frames;
    Property property;
    float expected;
    bool done;
};

MoveBy* moveX(float duration, float dx) {
    return MoveBy::create(duration, Vec2(dx, 0.0f));
}

// Both parts move at 100 units per second, so x should be 100 times the elapsed time across the
// join: 23 frames give 38.3333. The join at 0.24 s falls 14.4 steps in, inside frame 15, so losing
// the leftover there would delay the end beyond frame 24.
Sequence* twoMoves() {
    return Sequence::create({moveX(0.24f, 24.0f), moveX(0.16f, 16.0f)});
}

// Expected values follow from speed times elapsed time, even over uneven rounds. Repeating 8 units
// per 0.125 s is 64 units per second, so 29 frames give 30.9333 and 63 frames give 67.2. Pairs of
// rows one frame apart, such as 29 and 30, pin down the exact frame on which an action ends.
const TimingCase szTimingCases[] = {
    // A 0.24 s + 0.16 s sequence ends on the 24th step; the second part has run 0.1433 s.
    {"SequenceRunningAfter23", [](Node*) { return twoMoves(); }, 23, Property::X, 38.3333f, false},
    {"SequenceDoneAfter24", [](Node*) { return twoMoves(); }, 24, Property::X, 40.0f, true},
    {"SequenceStaysDoneAfter25", [](Node*) { return twoMoves(); }, 25, Property::X, 40.0f, true},
    {"SequenceZeroDurationPart",
     [](Node*) {
         // The part without length applies its 5 units at once and uses up no time, so after 3
         // frames the second part is halfway: 5 + 5.
         return Sequence::create({moveX(0.0f, 5.0f), moveX(0.1f, 10.0f)});
     },
     3, Property::X, 10.0f, false},
    {"SequenceInstantAtBoundary",
     [](Node*) {
         // The delay ends on frame 6 and Place sets x to 7 in that frame. The move must start from
         // there, so three frames later x is 7 + 5; a move that took its start earlier would undo
         // the placing.
         return Sequence::create(
             {DelayTime::create(0.1f), Place::create(Vec2(7.0f, 0.0f)), moveX(0.1f, 10.0f)});
     },
     9, Property::X, 12.0f, false},
    {"SequenceSkipsNullEntries",
     [](Node*) {
         // The nulls add neither parts nor time: the sequence lasts 0.1 s and is done on frame 6.
         return Sequence::create({nullptr, moveX(0.1f, 10.0f), nullptr});
     },
     6, Property::X, 10.0f, true},
    {"HideAfterDelayNotYet",
     [](Node*) {
         return Sequence::create({DelayTime::create(0.5f), Hide::create()});
     },
     29, Property::Visible, 1.0f, false},
    {"HideAfterDelayOnFrame30",
     [](Node*) {
         return Sequence::create({DelayTime::create(0.5f), Hide::create()});
     },
     30, Property::Visible, 0.0f, true},

    // The spawn lasts as long as its longest part; the shorter one has finished.
    {"SpawnShortPartFinished",
     [](Node*) {
         return Spawn::create({moveX(0.5f, 30.0f), FadeTo::create(0.25f, 0)});
     },
     15, Property::Opacity, 0.0f, false},
    {"SpawnShortPartMidway",
     [](Node*) {
         // Nine of the fade's 15 frames are 60 %, so 40 % of 255 is left, which is 102.
         return Spawn::create({moveX(0.5f, 30.0f), FadeTo::create(0.25f, 0)});
     },
     9, Property::Opacity, 102.0f, false},
    {"SpawnDoneWithLongest",
     [](Node*) {
         return Spawn::create({moveX(0.5f, 30.0f), FadeTo::create(0.25f, 0)});
     },
     30, Property::X, 30.0f, true},

    {"RepeatMidRound", [](Node*) { return Repeat::create(moveX(0.1f, 10.0f), 3); }, 9, Property::X,
     15.0f, false},
    {"RepeatDone", [](Node*) { return Repeat::create(moveX(0.1f, 10.0f), 3); }, 18, Property::X,
     30.0f, true},
    // 0.125 s is 7.5 steps: a repeat that dropped each round's leftover would lag behind.
    {"RepeatCarriesLeftoverRunning", [](Node*) { return Repeat::create(moveX(0.125f, 8.0f), 4); },
     29, Property::X, 30.9333f, false},
    {"RepeatCarriesLeftoverDone", [](Node*) { return Repeat::create(moveX(0.125f, 8.0f), 4); }, 30,
     Property::X, 32.0f, true},
    {"RepeatZeroTimesEndsAtOnce", [](Node*) { return Repeat::create(moveX(0.1f, 10.0f), 0); }, 1,
     Property::X, 0.0f, true},

    {"RepeatForeverTenRounds", [](Node*) { return RepeatForever::create(moveX(0.1f, 10.0f)); }, 60,
     Property::X, 100.0f, false},
    {"RepeatForeverCarriesLeftover",
     [](Node*) { return RepeatForever::create(moveX(0.125f, 8.0f)); }, 63, Property::X, 67.2f,
     false},
    {"RepeatForeverRotates",
     [](Node*) { return RepeatForever::create(RotateBy::create(0.5f, 90.0f)); }, 75,
     Property::Rotation, 225.0f, false},

    // Two moves on one node at once both apply.
    {"MovesStack",
     [](Node* node) {
         // This move runs beside the returned one, which the test starts itself. Had either
         // written its start plus its own progress, it would wipe out the other's share; both must
         // add to the position, giving 20 + 10. The done flag is checked for the returned action
         // only.
         node->runAction(moveX(0.2f, 20.0f));
         return MoveBy::create(0.2f, Vec2(10.0f, 5.0f));
     },
     12, Property::X, 30.0f, true},
    {"JumpStacksWithMoveX",
     [](Node* node) {
         // The jump has no sideways distance of its own, so x must show just the other move at its
         // half, 25.
         node->runAction(moveX(0.5f, 50.0f));
         return JumpBy::create(0.5f, Vec2(0.0f, 0.0f), 20.0f, 1);
     },
     15, Property::X, 25.0f, false},
    {"JumpStacksWithMoveAtPeak",
     [](Node* node) {
         // Frame 15 is half of the single hop, so y stands at the full height of 20. With two hops
         // in 24 frames, as in the next row, the second peak is at three quarters, on frame 18.
         node->runAction(moveX(0.5f, 50.0f));
         return JumpBy::create(0.5f, Vec2(0.0f, 0.0f), 20.0f, 1);
     },
     15, Property::Y, 20.0f, false},
    {"JumpSecondHopPeak", [](Node*) { return JumpBy::create(0.4f, Vec2(40.0f, 0.0f), 20.0f, 2); },
     18, Property::Y, 20.0f, false},
    {"JumpLands", [](Node*) { return JumpBy::create(0.4f, Vec2(40.0f, -8.0f), 20.0f, 2); }, 24,
     Property::Y, -8.0f, true},

    {"MoveToMidway", [](Node*) { return MoveTo::create(0.2f, Vec2(20.0f, 40.0f)); }, 6, Property::X,
     10.0f, false},
    {"MoveToLands", [](Node*) { return MoveTo::create(0.2f, Vec2(20.0f, 40.0f)); }, 12, Property::Y,
     40.0f, true},
    {"PlaceAtOnce", [](Node*) { return Place::create(Vec2(3.0f, 4.0f)); }, 1, Property::Y, 4.0f,
     true},
    {"ScaleToPerAxis", [](Node*) { return ScaleTo::create(0.2f, 2.0f, 3.0f); }, 12,
     Property::ScaleY, 3.0f, true},
    {"ScaleByMultiplies",
     [](Node* node) {
         // The factory runs before runAction, so the action meets a node already scaled by 2 and
         // ends at 2 * 3.
         node->setScale(2.0f);
         return ScaleBy::create(0.2f, 3.0f);
     },
     12, Property::ScaleX, 6.0f, true},
    {"RotateByMidway", [](Node*) { return RotateBy::create(0.2f, 90.0f); }, 6, Property::Rotation,
     45.0f, false},
    // From 350 to 10 the short way (through 0), not back through 180.
    {"RotateToShortWay",
     [](Node* node) {
         // The short way is +20 degrees. Half of it leads from 350 to 360, which must read as 0.
         node->setRotation(350.0f);
         return RotateTo::create(0.1f, 10.0f);
     },
     3, Property::Rotation, 0.0f, false},
    {"RotateToLands",
     [](Node* node) {
         // The end must read as 10, not as 370, although the turn passed through a full circle.
         node->setRotation(350.0f);
         return RotateTo::create(0.1f, 10.0f);
     },
     6, Property::Rotation, 10.0f, true},
    {"FadeToLands", [](Node*) { return FadeTo::create(0.2f, 55); }, 12, Property::Opacity, 55.0f,
     true},
    {"FadeToClampsOpacity", [](Node*) { return FadeTo::create(0.2f, 300); }, 12, Property::Opacity,
     255.0f, true},
    // The back-out ease swings 8 % past the end at t = 0.7: opacity stays at 255, no wrap.
    {"OvershootingFadeClamps",
     [](Node* node) {
         // Starting from 0 gives the fade a distance to overshoot. At 1.08 of the way the plain
         // value would be about 275, above the top of the range.
         node->setOpacity(0);
         return EaseBackOut::create(FadeTo::create(1.0f, 255));
     },
     42, Property::Opacity, 255.0f, false},
    {"DelayRunning", [](Node*) { return DelayTime::create(0.5f); }, 29, Property::X, 0.0f, false},
    {"DelayDone", [](Node*) { return DelayTime::create(0.5f); }, 30, Property::X, 0.0f, true},

    {"EaseSineOutMidway", [](Node*) { return EaseSineOut::create(moveX(1.0f, 100.0f)); }, 30,
     Property::X, 70.7107f, false},
    {"EaseElasticOutMidway", [](Node*) { return EaseElasticOut::create(moveX(1.0f, 100.0f)); }, 30,
     Property::X, 101.5625f, false},
    {"EaseBounceOutLands", [](Node*) { return EaseBounceOut::create(moveX(1.0f, 100.0f)); }, 60,
     Property::X, 100.0f, true},

    {"ReverseMoveBy", [](Node*) { return MoveBy::create(0.2f, Vec2(20.0f, 10.0f))->reverse(); }, 12,
     Property::Y, -10.0f, true},
    // Reversed, the sequence runs its second part (reversed) first.
    {"ReverseSequenceFirstPart",
     [](Node*) {
         // Twelve frames are exactly the 0.2 s of the y move that now comes first, so x has not
         // moved yet.
         return Sequence::create({moveX(0.1f, 10.0f), MoveBy::create(0.2f, Vec2(0.0f, 20.0f))})
             ->reverse();
     },
     12, Property::X, 0.0f, false},
    {"ReverseSequenceDone",
     [](Node*) {
         // Six more frames run the x move backwards, which ends the sequence at -10.
         return Sequence::create({moveX(0.1f, 10.0f), MoveBy::create(0.2f, Vec2(0.0f, 20.0f))})
             ->reverse();
     },
     18, Property::X, -10.0f, true},
    {"ReverseFadeIn", [](Node*) { return FadeIn::create(0.2f)->reverse(); }, 12, Property::Opacity,
     0.0f, true},
    {"ReverseFadeOut",
     [](Node* node) {
         // The reverse fades in. Three of 12 frames give 63.75, and the expected 64 shows that
         // opacity is rounded, not cut off to 63.
         node->setOpacity(0);
         return FadeOut::create(0.2f)->reverse();
     },
     3, Property::Opacity, 64.0f, false},
    {"ReverseShow", [](Node*) { return Show::create()->reverse(); }, 1, Property::Visible, 0.0f,
     true},
    // Reversed, the shorter part of a spawn runs at the end, as its undo should.
    {"ReverseSpawnShortPartWaits",
     [](Node*) {
         // Forwards the scaling takes up the first 0.2 s of 0.4, so backwards it belongs to the
         // last 0.2 s. At frame 12 it is only about to start and the scale is still 1.
         return Spawn::create({moveX(0.4f, 40.0f), ScaleBy::create(0.2f, 2.0f)})->reverse();
     },
     12, Property::ScaleX, 1.0f, false},
    {"ReverseSpawnShortPartMidway",
     [](Node*) {
         // The reverse of scaling by 2 is scaling by 0.5. Halfway through it, at frame 18, the
         // scale is halfway from 1 to 0.5.
         return Spawn::create({moveX(0.4f, 40.0f), ScaleBy::create(0.2f, 2.0f)})->reverse();
     },
     18, Property::ScaleX, 0.75f, false},
    {"ReverseSpawnDone",
     [](Node*) {
         return Spawn::create({moveX(0.4f, 40.0f), ScaleBy::create(0.2f, 2.0f)})->reverse();
     },
     24, Property::X, -40.0f, true},
    {"ReverseRepeat", [](Node*) { return Repeat::create(moveX(0.1f, 10.0f), 2)->reverse(); }, 12,
     Property::X, -20.0f, true},
    {"ReverseRepeatForever",
     [](Node*) { return RepeatForever::create(RotateBy::create(0.1f, 10.0f))->reverse(); }, 30,
     Property::Rotation, -50.0f, false},
    {"ReverseJumpBy",
     [](Node*) { return JumpBy::create(0.5f, Vec2(50.0f, 0.0f), 20.0f, 2)->reverse(); }, 30,
     Property::X, -50.0f, true},
    // The mirror of sine in is sine out: 70.7 % of the way back at half time.
    {"ReverseEaseSineIn", [](Node*) { return EaseSineIn::create(moveX(1.0f, 100.0f))->reverse(); },
     30, Property::X, -70.7107f, false},
};

void PrintTo(const TimingCase& row, std::ostream* out) {
    *out << row.name;
}

class ActionTimingTable : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

// The action is held by reference because isDone is read after the run, when the node may have let
// go of it. The null check comes first, so a failed factory ends the row there.
TEST_P(ActionTimingTable, PropertyAndDoneAfterFrames) {
    const TimingCase& row = GetParam();
    RefPtr<Action> action(row.make(mNode));
    ASSERT_TRUE(action);
    mNode->runAction(action.get());
    stepFrames(row.frames);
    // The tolerance covers expected values that the table rounds to four decimals.
    EXPECT_NEAR(read(*mNode, row.property), row.expected, 1e-3f);
    EXPECT_EQ(action->isDone(), row.done);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionTimingTable, ::testing::ValuesIn(szTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& param) {
                             return std::string(param.param.name);
                         });

// --- Eases at chosen progress ------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    // When set, the ease is reversed before it is driven, and expected refers to the mirrored
    // curve.
    bool reversed;
    float t;
    float expected; // the progress the inner action receives
};

// The values come from the curve formulas: sine in at half is 1 - cos 45°, or 0.292893, and a rate
// is an exponent, so 0.5 at rate 3 gives 0.125. Elastic out at half is 1 + 0.03125 * 0.5, and with
// period 0.5 the sine factor becomes -1, giving 0.96875. Mirrored bounce out at 0.75 is 1 -
// 0.472656. The end rows need exactly 0 or 1 within the tolerance, so that an eased action lands
// where the plain one does.
const EaseCase szEaseCases[] = {
    {"SineInStart", [](ActionInterval* a) { return EaseSineIn::create(a); }, false, 0.0f, 0.0f},
    {"SineInHalf", [](ActionInterval* a) { return EaseSineIn::create(a); }, false, 0.5f, 0.292893f},
    {"SineInEnd", [](ActionInterval* a) { return EaseSineIn::create(a); }, false, 1.0f, 1.0f},
    {"SineOutHalf", [](ActionInterval* a) { return EaseSineOut::create(a); }, false, 0.5f,
     0.707107f},
    {"SineOutEnd", [](ActionInterval* a) { return EaseSineOut::create(a); }, false, 1.0f, 1.0f},
    {"InRate2Half", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, false, 0.5f, 0.25f},
    {"InRate3Half", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); }, false, 0.5f, 0.125f},
    {"ElasticOutStart", [](ActionInterval* a) { return EaseElasticOut::create(a); }, false, 0.0f,
     0.0f},
    {"ElasticOutHalf", [](ActionInterval* a) { return EaseElasticOut::create(a); }, false, 0.5f,
     1.015625f},
    {"ElasticOutEnd", [](ActionInterval* a) { return EaseElasticOut::create(a); }, false, 1.0f,
     1.0f},
    {"ElasticOutPeriodHalf", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.5f); },
     false, 0.5f, 0.96875f},
    {"BounceOutHalf", [](ActionInterval* a) { return EaseBounceOut::create(a); }, false, 0.5f,
     0.765625f},
    {"BounceOutQuarter", [](ActionInterval* a) { return EaseBounceOut::create(a); }, false, 0.25f,
     0.472656f},
    {"BounceOutEnd", [](ActionInterval* a) { return EaseBounceOut::create(a); }, false, 1.0f, 1.0f},
    {"BounceInHalf", [](ActionInterval* a) { return EaseBounceIn::create(a); }, false, 0.5f,
     0.234375f},
    {"BounceInStart", [](ActionInterval* a) { return EaseBounceIn::create(a); }, false, 0.0f, 0.0f},
    {"BackOutHalf", [](ActionInterval* a) { return EaseBackOut::create(a); }, false, 0.5f,
     1.0876975f},
    {"BackOutEnd", [](ActionInterval* a) { return EaseBackOut::create(a); }, false, 1.0f, 1.0f},
    // Reversed eases run the curve mirrored in time: 1 - curve(1 - t).
    {"ReversedSineInIsSineOut", [](ActionInterval* a) { return EaseSineIn::create(a); }, true, 0.5f,
     0.707107f},
    {"ReversedBounceOutIsBounceIn", [](ActionInterval* a) { return EaseBounceOut::create(a); },
     true, 0.75f, 0.527344f},
    {"ReversedBackOutDipsBelowStart", [](ActionInterval* a) { return EaseBackOut::create(a); },
     true, 0.5f, -0.0876975f},
    {"ReversedElasticOutQuarter", [](ActionInterval* a) { return EaseElasticOut::create(a); }, true,
     0.25f, -0.0055243f},
    {"ReversedElasticOutEnd", [](ActionInterval* a) { return EaseElasticOut::create(a); }, true,
     1.0f, 1.0f},
};

void PrintTo(const EaseCase& row, std::ostream* out) {
    *out << row.name;
}

class ActionEaseTable : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

// Drives the ease by hand, without the stage, so the inner action gets one chosen progress and no
// frame timing is involved.
TEST_P(ActionEaseTable, InnerActionSeesTheCurve) {
    const EaseCase& row = GetParam();
    RefPtr<ActionEase> ease(row.make(Recorder::create(1.0f)));
    ASSERT_TRUE(ease);
    if (row.reversed) {
        // The reference moves to the new ease, which lets go of the first one; from here on only
        // the reversed ease is examined.
        ease = ease->reverse();
        ASSERT_TRUE(ease);
    }
    // Must be fetched after the reversal, since the reversed ease holds the recorder made by
    // Recorder::reverse and the first one would show no starts. The cast holds because both
    // versions are Recorders.
    auto* inner = static_cast<Recorder*>(ease->getInnerAction());
    ease->startWithTarget(mNode);
    ease->update(row.t);
    ease->stop();
    EXPECT_EQ(inner->mStarts, 1);
    EXPECT_EQ(inner->mStops, 1);
    // An assertion that ends the test, as the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(inner->mProgress.size(), 1u);
    EXPECT_NEAR(inner->mProgress[0], row.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionEaseTable, ::testing::ValuesIn(szEaseCases),
                         [](const ::testing::TestParamInfo<EaseCase>& param) {
                             return std::string(param.param.name);
                         });

// --- Calls and time carried between parts ------------------------------------------------

// Runs `action` and steps `frames` frames, noting on which frame each mark was made.
class ActionCallTest : public ActionTest {
protected:
    // The closure reads mFrame when the call is made, not when the mark is created, so one mark
    // can record several frames.
    std::function<void()> mark(char name) {
        return [this, name] { mMarks.emplace_back(name, mFrame); };
    }
    void run(Action* action, int frames) {
        mNode->runAction(action);
        // The counter is set before the frame is drawn, so calls in the first frame are noted as
        // 1. It ends one past the last frame drawn, and a test can continue counting from there.
        for (mFrame = 1; mFrame <= frames; ++mFrame) {
            Stage::getInstance().drawFrame(kStep);
        }
    }

    int mFrame = 0;
    std::vector<std::pair<char, int>> mMarks;
};

using Marks = std::vector<std::pair<char, int>>;

TEST_F(ActionCallTest, CallAfterDelayRunsOnTheFrameItsTimeIsReached) {
    // The delay ends on frame 30, as 0.5 * 60. Ten further frames would reveal a second call.
    run(Sequence::create({DelayTime::create(0.5f), CallFunc::create(mark('a'))}), 40);
    EXPECT_EQ(mMarks, (Marks{{'a', 30}}));
}

TEST_F(ActionCallTest, InstantsAtOneMomentRunOnceEachInOrder) {
    // Calls take no time: s runs in the first step, and a and b share frame 6 with the end of the
    // first delay. The last two close the sequence on frame 12 and must still both run.
    run(Sequence::create({CallFunc::create(mark('s')), DelayTime::create(0.1f),
                          CallFunc::create(mark('a')), CallFunc::create(mark('b')),
                          DelayTime::create(0.1f), CallFunc::create(mark('c')),
                          CallFunc::create(mark('d'))}),
        20);
    EXPECT_EQ(mMarks, (Marks{{'s', 1}, {'a', 6}, {'b', 6}, {'c', 12}, {'d', 12}}));
}

TEST_F(ActionCallTest, RepeatRunsItsCallOncePerRound) {
    // Rounds of 0.125 s begin at 0, 0.125, 0.25 and 0.375 s: frames 1, 8, 15 and 23.
    RefPtr<Action> repeat(Repeat::create(
        Sequence::create({CallFunc::create(mark('r')), DelayTime::create(0.125f)}), 4));
    // The rounds end on frame 30; the extra frames check that no fifth round begins.
    run(repeat.get(), 40);
    EXPECT_EQ(mMarks, (Marks{{'r', 1}, {'r', 8}, {'r', 15}, {'r', 23}}));
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(ActionCallTest, RepeatWithCallAtRoundEnd) {
    // The call comes at the very end of each 3 frame round, where the next round starts in the
    // same frame. The fourth call is made on frame 12, the frame that also ends the repeat.
    run(Repeat::create(Sequence::create({DelayTime::create(0.05f), CallFunc::create(mark('r'))}),
                       4),
        30);
    EXPECT_EQ(mMarks, (Marks{{'r', 3}, {'r', 6}, {'r', 9}, {'r', 12}}));
}

TEST_F(ActionCallTest, RepeatForeverCallsEveryRound) {
    run(RepeatForever::create(
            Sequence::create({DelayTime::create(0.1f), CallFunc::create(mark('f'))})),
        60);
    EXPECT_EQ(mMarks, (Marks{{'f', 6},
                             {'f', 12},
                             {'f', 18},
                             {'f', 24},
                             {'f', 30},
                             {'f', 36},
                             {'f', 42},
                             {'f', 48},
                             {'f', 54},
                             {'f', 60}}));
}

TEST_F(ActionCallTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    // A round without length uses up no time, so carrying leftover time from round to round would
    // never come to an end. One round per frame is the rule instead.
    run(RepeatForever::create(CallFunc::create(mark('i'))), 3);
    EXPECT_EQ(mMarks, (Marks{{'i', 1}, {'i', 2}, {'i', 3}}));
}

TEST_F(ActionTest, NextPartSeesTheLeftoverOfTheStepThatEndedThePreviousOne) {
    RefPtr<Recorder> recorder(Recorder::create(0.1f));
    // The delay is 1.2 steps long, so it ends inside frame 2 and the recorder starts there.
    mNode->runAction(Sequence::create({DelayTime::create(0.02f), recorder.get()}));
    stepFrames(2);
    // Frame 2 ends at 0.0333 s: 0.0133 s into the recorder, not 0.
    ASSERT_EQ(recorder->mProgress.size(), 1u);
    // That is 0.0133 / 0.1, or 0.1333, and it is the recorder's only update so far.
    EXPECT_NEAR(recorder->mProgress[0], (2 * kStep - 0.02f) / 0.1f, 1e-4f);
    EXPECT_EQ(recorder->mStarts, 1);
}

TEST_F(ActionTest, RepeatForeverStartsEachRoundWithTheLeftover) {
    // A round of 1.5 steps, so its end falls in the middle of frame 2.
    RefPtr<Recorder> recorder(Recorder::create(0.025f));
    mNode->runAction(RepeatForever::create(recorder.get()));
    stepFrames(2);
    // Frame 2 finishes round one at 0.025 s and runs 0.0083 s into round two.
    ASSERT_EQ(recorder->mProgress.size(), 3u);
    // Entry 0 is frame 1 at two thirds. Frame 2 then adds two entries: the end of round one at
    // exactly 1, and round two at 0.0083 / 0.025, or a third.
    EXPECT_FLOAT_EQ(recorder->mProgress[1], 1.0f);
    EXPECT_NEAR(recorder->mProgress[2], (2 * kStep - 0.025f) / 0.025f, 1e-4f);
    EXPECT_EQ(recorder->mStarts, 2);
    // Round one was stopped before round two started, and round two is still running.
    EXPECT_EQ(recorder->mStops, 1);
}

TEST_F(ActionTest, SpawnFinishesAShortPartOnceAndLeavesItAlone) {
    RefPtr<Recorder> shortPart(Recorder::create(0.1f));
    // The delay keeps the spawn alive for 24 frames after the recorder has ended, time in which a
    // further update or stop would be noticed.
    RefPtr<Action> spawn(Spawn::create({shortPart.get(), DelayTime::create(0.5f)}));
    mNode->runAction(spawn.get());
    stepFrames(30);
    // Six frames reach the short part's end; the last of them is its update(1).
    ASSERT_EQ(shortPart->mProgress.size(), 6u);
    EXPECT_FLOAT_EQ(shortPart->mProgress.back(), 1.0f);
    EXPECT_EQ(shortPart->mStops, 1);
    EXPECT_TRUE(spawn->isDone());
}

TEST_F(ActionTest, EaseDrivesAGameDefinedAction) {
    RefPtr<Recorder> curve(Recorder::create(1.0f));
    mNode->runAction(EaseIn::create(curve.get(), 2.0f));
    stepFrames(30);
    EXPECT_EQ(curve->mStarts, 1);
    // Half time at rate 2 is 0.5 squared.
    EXPECT_NEAR(curve->mProgress.back(), 0.25f, 1e-5f);
    stepFrames(30);
    EXPECT_FLOAT_EQ(curve->mProgress.back(), 1.0f);
    EXPECT_EQ(curve->mStops, 1);
}

TEST_F(ActionCallTest, EasedSequenceSwingsItsLastPartAndCallsOnce) {
    // At t = 0.15 the elastic curve stands at 1.354: the sequence is 0.354 s past its end
    // and its last move has run 1.71 of its way. The call halfway runs once, although the
    // curve swings back and forth over the end afterwards.
    RefPtr<Action> eased(EaseElasticOut::create(
        Sequence::create({moveX(0.5f, 10.0f), CallFunc::create(mark('m')), moveX(0.5f, 10.0f)})));
    // Nine frames are t = 0.15, the first and highest swing of the curve. The move's 1.71 gives 10
    // + 17.07.
    run(eased.get(), 9);
    EXPECT_NEAR(mNode->getPositionX(), 27.071f, 1e-2f);
    // Continues from frame 10, where run left the counter, so marks keep their true frame numbers.
    for (; mFrame <= 60; ++mFrame) {
        Stage::getInstance().drawFrame(kStep);
    }
    EXPECT_TRUE(eased->isDone());
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 20.0f);
    // After that peak the curve dips to about 0.875 at t = 0.3, which is still past the call at
    // the middle, so the sequence never has to cross it again.
    EXPECT_EQ(mMarks.size(), 1u);
}

TEST_F(ActionTest, OvershootReachesALongestSpawnPartAndARepeatsLastRound) {
    // Back out stands at 1.0877 at t = 0.5: the move swings 8.77 % past its end.
    mNode->runAction(
        EaseBackOut::create(Spawn::create({moveX(1.0f, 100.0f), FadeOut::create(0.1f)})));
    // A second node keeps the two moves apart, since on one node they would add up.
    auto* other = Node::create();
    mNode->getParent()->addChild(other);
    // The overshoot must go to the last round: 1.0877 s less the first 0.5 s is 1.1754 of round
    // two, so x is 50 + 58.77, the same as for one long move.
    other->runAction(EaseBackOut::create(Repeat::create(moveX(0.5f, 50.0f), 2)));
    stepFrames(30);
    EXPECT_NEAR(mNode->getPositionX(), 108.77f, 1e-2f);
    EXPECT_NEAR(other->getPositionX(), 108.77f, 1e-2f);
    stepFrames(30);
    // The overshoot has to be taken back in full by the end, and both nodes land on 100.
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 100.0f);
}

TEST_F(ActionTest, RepeatForeverHasNoDriftOverALongRun) {
    // Rounds of 7.5 steps end between frames every other time. Rounding each up to 8 steps would
    // give only 450 rounds in 3600 frames, so the expected 480 shows that the leftover is kept
    // throughout.
    mNode->runAction(RepeatForever::create(moveX(0.125f, 1.0f)));
    stepFrames(60 * 60); // one minute: 480 rounds
    EXPECT_NEAR(mNode->getPositionX(), 480.0f, 1e-2f);
}

} // namespace
