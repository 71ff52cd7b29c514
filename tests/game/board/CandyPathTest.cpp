/*
 * Tests the recorded route of a falling piece, from storing steps to playing them. Each step packs
 * a direction and a count into one integer, and a step that repeats the last direction is folded
 * into it. The tests compare the packed steps after adding, joining and copying, and finally turn
 * a path into actions, which come out in the reverse of the recorded order.
 */
#include "board/CandyPath.h"

#include "engine/action/Action.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> stepsOf(const CandyPath& path) {
    std::vector<int32_t> steps;
    for (int32_t i = 0; i < path.getStepCount(); ++i) {
        steps.push_back(path.getStep(i));
    }
    return steps;
}

TEST(CandyPathTest, StepsInTheSameDirectionMerge) {
    CandyPath path;
    path.addStep(CandyPath::STEP_DOWN, 1);
    path.addStep(CandyPath::STEP_DOWN, 2);
    path.addStep(CandyPath::STEP_WAIT, 1);
    // A step that is already packed follows the same merging rule as a direction and count given
    // apart: 1 + 2 waits become one wait of 3.
    path.addStep(CandyPath::pack(CandyPath::STEP_WAIT, 2));
    path.addStep(CandyPath::STEP_DOWN_LEFT, 1);
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{CandyPath::pack(CandyPath::STEP_DOWN, 3),
                                                   CandyPath::pack(CandyPath::STEP_WAIT, 3),
                                                   CandyPath::pack(CandyPath::STEP_DOWN_LEFT, 1)}));
    EXPECT_EQ(CandyPath::getDirection(path.getStep(0)), CandyPath::STEP_DOWN);
    EXPECT_EQ(CandyPath::getCount(path.getStep(0)), 3);
}

TEST(CandyPathTest, StepsThatCannotBeStoredAddNothing) {
    CandyPath path;
    // Refused in turn are two directions outside the known range, a zero count, a negative count
    // and one above the maximum.
    path.addStep(9, 1);
    path.addStep(-1, 1);
    path.addStep(CandyPath::STEP_DOWN, 0);
    path.addStep(CandyPath::STEP_DOWN, -3);
    path.addStep(CandyPath::STEP_DOWN, CandyPath::MAX_COUNT + 1);
    EXPECT_TRUE(path.isEmpty());

    // A merge that would overflow the count starts a new step.
    path.addStep(CandyPath::STEP_UP, CandyPath::MAX_COUNT);
    // The stored count is already 0xffff, so adding 1 cannot fit; the direction is the same, but a
    // second step of 1 follows.
    path.addStep(CandyPath::STEP_UP, 1);
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{CandyPath::pack(CandyPath::STEP_UP, 0xffff),
                                                   CandyPath::pack(CandyPath::STEP_UP, 1)}));
}

TEST(CandyPathTest, PathsJoinAndCopyExactly) {
    CandyPath a;
    a.addStep(CandyPath::STEP_LEFT, 2);
    CandyPath b;
    b.addStep(CandyPath::STEP_LEFT, 1);
    b.addStep(CandyPath::STEP_DOWN, 1);
    // The seam merges because a ends and b begins with a step to the left: 2 + 1 = 3, followed by
    // b's step down.
    a.addPath(b);
    EXPECT_EQ(stepsOf(a), (std::vector<int32_t>{CandyPath::pack(CandyPath::STEP_LEFT, 3),
                                                CandyPath::pack(CandyPath::STEP_DOWN, 1)}));
    // Joining a path to itself must read only the two steps it had at the start, giving 3 left, 1
    // down, 3 left, 1 down.
    a.addPath(a); // the seam does not merge: it goes down, then left again
    EXPECT_EQ(a.getStepCount(), 4);

    CandyPath copy;
    copy.addStep(CandyPath::STEP_UP, 5);
    // Copying replaces what the target held, so its five steps up are gone. Copying onto itself
    // must leave the path as it was.
    a.copyTo(copy);
    EXPECT_EQ(stepsOf(copy), stepsOf(a));
    a.copyTo(a);
    EXPECT_EQ(a.getStepCount(), 4);
    a.clear();
    EXPECT_TRUE(a.isEmpty());
}

TEST(CandyPathTest, ActionsPlayTheStepsFromTheLastRecordedOne) {
    CandyPath path;
    // Recorded backwards: the piece waits, falls four cells, then slides one.
    path.addStep(CandyPath::STEP_DOWN_RIGHT, 1);
    path.addStep(CandyPath::STEP_DOWN, 4);
    path.addStep(CandyPath::STEP_WAIT, 2);
    std::vector<FiniteTimeAction*> actions;
    path.makeAction(actions, Size(70, 80));
    ASSERT_EQ(actions.size(), 3u);

    auto* wait = dynamic_cast<DelayTime*>(actions[0]);
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->getDuration(), 0.26f);
    auto* fall = dynamic_cast<MoveBy*>(actions[1]);
    ASSERT_NE(fall, nullptr);
    EXPECT_FLOAT_EQ(fall->getDuration(), 0.26f);
    auto* slide = dynamic_cast<MoveBy*>(actions[2]);
    ASSERT_NE(slide, nullptr);
    EXPECT_FLOAT_EQ(slide->getDuration(), 0.169f);

    // Where each move takes the node, by running it on one.
    const struct {
        // The cell is 70 wide and 80 high, so falling four cells moves the node by 4 × 80 = 320
        // down, and the diagonal slide by one cell on both axes.
        FiniteTimeAction* action;
        Vec2 delta;
    } moves[] = {{fall, Vec2(0, -320)}, {slide, Vec2(70, -80)}};
    for (const auto& m : moves) {
        RefPtr<Node> node(Node::create());
        m.action->startWithTarget(node.get());
        // Updating to 1 jumps straight to the end of the move, so no time has to pass.
        m.action->update(1.0f);
        EXPECT_NEAR(node->getPositionX(), m.delta.x, 1e-4);
        EXPECT_NEAR(node->getPositionY(), m.delta.y, 1e-4);
    }
    // No frame runs here to give back what the actions and nodes handed to the pool.
    ReleasePool::getInstance().drain();
}

} // namespace
