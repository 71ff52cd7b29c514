// Controlling actions: tags, clones, actions that stop or remove what runs them, and what
// bad input makes of the create functions.
#include "engine/action/Actions.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs actions on a real stage one fixed step at a time and checks what is left on the node. The
// fixture enters a scene and gives it one node; a test hands that node an action, advances whole
// frames and reads position, rotation or the running count. Three value-parameterised suites share
// the fixture, each fed by a table whose rows hold a name and a factory, so an action is built
// only once the stage is up. At this step six frames make 0.1 s, which is where the frame counts
// in the tests come from.
constexpr float kStep = 1.0f / 60.0f;

class ActionControlTest : public ::testing::Test {
protected:
    // The frame drawn here comes before the node exists, so it uses up none of an action's time:
    // the first frame a test steps is frame 1 of its action.
    void SetUp() override {
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        Stage::getInstance().drawFrame(kStep); // the scene enters
        mNode = addNode();
    }
    // The stage is one instance shared by the tests of the process, so a scene left in it would
    // reach the next test.
    void TearDown() override { Stage::getInstance().reset(); }

    Node* addNode() {
        Node* node = Node::create();
        mScene->addChild(node);
        return node;
    }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kStep);
        }
    }

    Scene* mScene = nullptr; // owned by the stage
    Node* mNode = nullptr;   // owned by the scene
};

MoveBy* moveX(float duration, float dx) {
    return MoveBy::create(duration, Vec2(dx, 0.0f));
}

// After 6 frames the move is halfway, at 10 of 20, and is stopped there. Six more frames must
// leave x at 10 while the rotation, 10 degrees per 0.1 s, goes on to 20. Stopping by tag also
// takes the action out of the node's list, so the lookup gives null at once.
TEST_F(ActionControlTest, StopByTagStopsOnlyThatAction) {
    Action* move = moveX(0.2f, 20.0f);
    move->setTag(1);
    Action* turn = RepeatForever::create(RotateBy::create(0.1f, 10.0f));
    turn->setTag(2);
    mNode->runAction(move);
    mNode->runAction(turn);
    stepFrames(6);

    EXPECT_EQ(mNode->getActionByTag(1), move);
    mNode->stopActionByTag(1);
    EXPECT_EQ(mNode->getActionByTag(1), nullptr);
    EXPECT_EQ(mNode->getActionByTag(2), turn);
    stepFrames(6);
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 10.0f);
    EXPECT_NEAR(mNode->getRotation(), 20.0f, 1e-3f);

    mNode->stopActionByTag(2);
    EXPECT_EQ(mNode->getNumberOfRunningActions(), 0u);
}

// --- Clones ------------------------------------------------------------------------------

struct Snapshot {
    float x, y, scaleX, scaleY, rotation;
    int opacity;
};

// The values are matched to Snapshot's fields by position, so the order here must follow the order
// of the declaration.
Snapshot snapshot(const Node& node) {
    return {node.getPositionX(), node.getPositionY(), node.getScaleX(),
            node.getScaleY(),    node.getRotation(),  node.getOpacity()};
}

struct CloneCase {
    const char* name;
    std::function<Action*()> make;
};

// GoogleTest finds PrintTo through the namespace of the row type and uses it in failure messages;
// without it a row would be printed as raw bytes.
void PrintTo(const CloneCase& row, std::ostream* out) {
    *out << row.name;
}

// Parts of unequal length make the clone repeat awkward boundaries too: the RepeatForever round is
// 0.225 s, or 13.5 steps, so its rounds end between frames.
const CloneCase szCloneCases[] = {
    {"Sequence",
     [] {
         return Sequence::create(
             {moveX(0.1f, 10.0f), ScaleTo::create(0.15f, 2.0f, 0.5f), FadeTo::create(0.1f, 40)});
     }},
    {"Spawn",
     [] {
         return Spawn::create(
             {JumpBy::create(0.3f, Vec2(30.0f, 0.0f), 15.0f, 2), RotateBy::create(0.2f, 45.0f)});
     }},
    {"Repeat",
     [] {
         return Repeat::create(Sequence::create({moveX(0.05f, 5.0f), ScaleBy::create(0.05f, 1.1f)}),
                               3);
     }},
    {"RepeatForever",
     [] {
         return RepeatForever::create(
             Sequence::create({RotateBy::create(0.1f, 30.0f), moveX(0.125f, 3.0f)}));
     }},
    {"EasedSpawn",
     [] {
         return EaseElasticOut::create(Spawn::create({moveX(0.4f, 40.0f), FadeOut::create(0.2f)}),
                                       0.4f);
     }},
    {"ReversedEase", [] { return EaseBounceOut::create(moveX(0.3f, 30.0f))->reverse(); }},
};

class ActionCloneTable : public ActionControlTest,
                         public ::testing::WithParamInterface<CloneCase> {};

// A clone taken from a running action starts afresh and never disturbs the original:
// frame for frame it does what the original did.
TEST_P(ActionCloneTable, CloneRunsIndependentlyWithTheSameResult) {
    // The original must already be under way when it is cloned, otherwise progress copied by
    // mistake would not show.
    constexpr int kHeadStart = 5;
    // Leaves the clone 35 frames, about 0.58 s. The longest finite row lasts 0.4 s, or 24 frames,
    // so the clone is also compared after it has ended.
    constexpr int kFrames = 40;
    Action* original = GetParam().make();
    mNode->runAction(original);
    std::vector<Snapshot> history;
    for (int i = 0; i < kHeadStart; ++i) {
        stepFrames(1);
        history.push_back(snapshot(*mNode));
    }
    // A second new node starts from the same default state as the first did, which is what makes
    // the two runs comparable.
    Node* copyTarget = addNode();
    copyTarget->runAction(original->clone());
    for (int i = kHeadStart; i < kFrames; ++i) {
        stepFrames(1);
        history.push_back(snapshot(*mNode));
        // Both nodes advance in the same frame, but the clone is five frames behind. At i = 5 it
        // has taken one step and is compared with history[0], the original after its first step.
        const Snapshot& expected = history[static_cast<size_t>(i - kHeadStart)];
        const Snapshot copy = snapshot(*copyTarget);
        // Lives until the end of the loop body, so a failure names the clone's own frame, counted
        // from 1.
        SCOPED_TRACE("frame " + std::to_string(i + 1 - kHeadStart) + " of the clone");
        EXPECT_NEAR(copy.x, expected.x, 1e-4f);
        EXPECT_NEAR(copy.y, expected.y, 1e-4f);
        EXPECT_NEAR(copy.scaleX, expected.scaleX, 1e-5f);
        EXPECT_NEAR(copy.scaleY, expected.scaleY, 1e-5f);
        EXPECT_NEAR(copy.rotation, expected.rotation, 1e-3f);
        EXPECT_EQ(copy.opacity, expected.opacity);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionCloneTable, ::testing::ValuesIn(szCloneCases),
                         [](const ::testing::TestParamInfo<CloneCase>& param) {
                             // GoogleTest needs these names to be unique within the suite and made
                             // of letters, digits or underscores, so a new row must follow that.
                             return std::string(param.param.name);
                         });

// --- Actions that stop what runs them ----------------------------------------------------

struct StopCase {
    const char* name;
    // Wraps `stopper` (which stops every action of the node) with a move after it.
    std::function<Action*(FiniteTimeAction* stopper)> make;
};

void PrintTo(const StopCase& row, std::ostream* out) {
    *out << row.name;
}

// In each row a 10 unit move comes before the stopper, so x must end at exactly 10. Whatever
// follows the stopper would either change x or call it again if the tree went on running.
const StopCase szStopCases[] = {
    {"Sequence",
     [](FiniteTimeAction* stop) {
         return Sequence::create({moveX(0.1f, 10.0f), stop, moveX(0.1f, 10.0f)});
     }},
    {"SequenceLastPart",
     [](FiniteTimeAction* stop) {
         return Sequence::create({moveX(0.1f, 10.0f), stop});
     }},
    {"Spawn",
     [](FiniteTimeAction* stop) {
         // The two other parts move by nothing, so they leave x alone, but they outlast the
         // stopper's 0.1 s and are still running when the stop comes.
         return Spawn::create(
             {Sequence::create({moveX(0.1f, 10.0f), stop}), moveX(0.2f, 0.0f), moveX(0.3f, 0.0f)});
     }},
    {"Repeat",
     [](FiniteTimeAction* stop) {
         // If the repeat went on after the stop, x would reach 30 and the stopper would be called
         // three times.
         return Repeat::create(Sequence::create({moveX(0.1f, 10.0f), stop}), 3);
     }},
    {"RepeatForever",
     [](FiniteTimeAction* stop) {
         return RepeatForever::create(Sequence::create({moveX(0.1f, 10.0f), stop}));
     }},
    {"Ease",
     [](FiniteTimeAction* stop) {
         // The ease drives the sequence by curve value, so the stopper is reached well before half
         // time, in the middle of an update made by the ease.
         return EaseSineOut::create(
             Sequence::create({moveX(0.1f, 10.0f), stop, moveX(0.1f, 10.0f)}));
     }},
};

class ActionStopTable : public ActionControlTest, public ::testing::WithParamInterface<StopCase> {};

// A call that stops its own node's actions ends the whole tree at that point: nothing
// after it runs, nothing is stepped twice, nothing touches a stopped action.
TEST_P(ActionStopTable, CallThatStopsItsNodeEndsEverythingCleanly) {
    int calls = 0;
    Node* node = mNode;
    // The lambda runs from inside the action tree it stops, so the composites above it are still
    // on the call stack when stopAllActions takes effect.
    auto* stopper = CallFunc::create([node, &calls] {
        ++calls;
        node->stopAllActions();
    });
    mNode->runAction(GetParam().make(stopper));
    // Half a second, longer than the finite rows would last if nothing stopped them, so a part
    // that wrongly survived has time to show.
    stepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 10.0f);
    EXPECT_EQ(mNode->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionStopTable, ::testing::ValuesIn(szStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ActionControlTest, RemoveSelfEndsTheSequenceAndDetachesTheNode) {
    // Removal drops the scene's hold on the node; this reference keeps it alive for the checks
    // below.
    RefPtr<Node> node(mNode);
    int calls = 0;
    mNode->runAction(Sequence::create(
        {moveX(0.1f, 10.0f), RemoveSelf::create(), CallFunc::create([&calls] { ++calls; })}));
    // The move ends on frame 6 and the removal follows it, so the later frames would expose a call
    // that still ran.
    stepFrames(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mScene->getChildrenCount(), 0u);
}

TEST_F(ActionControlTest, RemoveSelfWithoutCleanupKeepsTheRestForLater) {
    RefPtr<Node> node(mNode);
    // With false the node leaves its parent but keeps its actions, so the move is still waiting in
    // the sequence.
    mNode->runAction(Sequence::create({RemoveSelf::create(false), moveX(0.1f, 10.0f)}));
    stepFrames(1);
    EXPECT_EQ(node->getParent(), nullptr);
    // Read rather than assumed, because the move may already have had a share of the frame that
    // removed the node.
    const float detachedAt = node->getPositionX();
    stepFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), detachedAt); // a detached node is paused
    // Back in the scene the action resumes where it stood; six frames cover the full 0.1 s even if
    // none of it had run before.
    mScene->addChild(node.get());
    stepFrames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionControlTest, AFinishedActionRunsAgainFromTheStart) {
    int calls = 0;
    // Held here so that the same object can be run again once the node is done with it.
    RefPtr<Action> sequence(
        Sequence::create({moveX(0.1f, 10.0f), CallFunc::create([&calls] { ++calls; })}));
    mNode->runAction(sequence.get());
    stepFrames(6);
    mNode->runAction(sequence.get());
    stepFrames(6);
    EXPECT_EQ(calls, 2);
    // The second run starts from where the first one ended, 10 + 10, and the call is made once per
    // run.
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 20.0f);
}

// --- Bad input ---------------------------------------------------------------------------

struct NullCase {
    const char* name;
    std::function<Action*()> make;
};

void PrintTo(const NullCase& row, std::ostream* out) {
    *out << row.name;
}

// Besides empty or invalid arguments, the rows cover reverses that have no answer. A move to a
// fixed point does not know where it will start, and a scale by 0 would have to be undone by 1 /
// 0.
const NullCase szNullCases[] = {
    {"EmptySequence", [] { return Sequence::create({}); }},
    {"SequenceOfNulls",
     [] {
         // Null entries are skipped, which here leaves a sequence with no parts, the same as the
         // empty one.
         return Sequence::create({nullptr, nullptr});
     }},
    {"EmptySpawn", [] { return Spawn::create(std::vector<FiniteTimeAction*>()); }},
    {"RepeatOfNull", [] { return Repeat::create(nullptr, 3); }},
    {"RepeatForeverOfNull", [] { return RepeatForever::create(nullptr); }},
    {"EaseOfNull", [] { return EaseSineOut::create(nullptr); }},
    {"EaseInRateZero", [] { return EaseIn::create(moveX(1.0f, 1.0f), 0.0f); }},
    {"ElasticPeriodNegative", [] { return EaseElasticOut::create(moveX(1.0f, 1.0f), -1.0f); }},
    {"EmptyCallFunc", [] { return CallFunc::create(nullptr); }},
    {"JumpNegativeHops", [] { return JumpBy::create(1.0f, Vec2(1.0f, 0.0f), 5.0f, -1); }},
    // Reverses that cannot be.
    {"MoveToReverse", [] { return MoveTo::create(1.0f, Vec2(1.0f, 1.0f))->reverse(); }},
    {"ScaleToReverse", [] { return ScaleTo::create(1.0f, 2.0f)->reverse(); }},
    {"ScaleByZeroReverse", [] { return ScaleBy::create(1.0f, 0.0f)->reverse(); }},
    {"FadeToReverse", [] { return FadeTo::create(1.0f, 10)->reverse(); }},
    {"PlaceReverse", [] { return Place::create(Vec2(1.0f, 1.0f))->reverse(); }},
    {"CallFuncReverse", [] { return CallFunc::create([] {})->reverse(); }},
    {"RemoveSelfReverse", [] { return RemoveSelf::create()->reverse(); }},
    {"SequenceWithCallReverse",
     [] {
         // The move alone could be reversed, but the call cannot, and one such part makes the
         // whole reverse null instead of being left out.
         return Sequence::create({moveX(1.0f, 1.0f), CallFunc::create([] {})})->reverse();
     }},
    {"EaseOfMoveToReverse",
     [] { return EaseSineIn::create(MoveTo::create(1.0f, Vec2(1.0f, 1.0f)))->reverse(); }},
};

class ActionNullTable : public ActionControlTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(ActionNullTable, GivesNullAndRunningNullIsHarmless) {
    Action* action = GetParam().make();
    EXPECT_EQ(action, nullptr);
    // Callers may pass a create result straight to runAction: null comes back and nothing is added
    // to the node.
    EXPECT_EQ(mNode->runAction(action), nullptr);
    stepFrames(1);
    EXPECT_EQ(mNode->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionNullTable, ::testing::ValuesIn(szNullCases),
                         [](const ::testing::TestParamInfo<NullCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ActionControlTest, NegativeDurationLandsOnTheFirstStep) {
    // The reference keeps the action readable after the node has finished with it, for the isDone
    // check.
    RefPtr<Action> move(moveX(-1.0f, 10.0f));
    mNode->runAction(move.get());
    stepFrames(1);
    // A negative duration acts like none at all: the full distance is applied on the first step,
    // not run backwards or left waiting.
    EXPECT_FLOAT_EQ(mNode->getPositionX(), 10.0f);
    EXPECT_TRUE(move->isDone());
}

} // namespace
