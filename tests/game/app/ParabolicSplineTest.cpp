/*
 * Moves a bare node along parabolic paths and compares its position at chosen times with points
 * worked out by hand. Most cases go through expectPath, which passes update a fraction of the path
 * directly, so the duration plays no part in them; the last case steps the action's own clock
 * instead. Reversed and cloned actions are run through the same check as the ones they came from.
 * The fixture drains the release pool after each test.
 */
#include "app/ParabolicSpline1To.h"
#include "app/ParabolicSpline2To.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Sample {
    float t;
    Vec2 position;
};

// Runs `action` on a fresh node and checks where the node is at each time.
void expectPath(ActionInterval* action, const std::vector<Sample>& samples) {
    RefPtr<Node> node(Node::create());
    action->startWithTarget(node.get());
    for (const Sample& sample : samples) {
        action->update(sample.t);
        EXPECT_NEAR(node->getPositionX(), sample.position.x, 1e-3f) << "t = " << sample.t;
        EXPECT_NEAR(node->getPositionY(), sample.position.y, 1e-3f) << "t = " << sample.t;
    }
}

class ParabolicSplineTest : public ::testing::Test {
protected:
    void TearDown() override { ReleasePool::getInstance().drain(); }
};

// The height falls off with the square of the distance from the vertex: x = 25 is half of the 50
// to the vertex, so y = 50 × (1 - 0.25) = 37.5.
TEST_F(ParabolicSplineTest, OneArcPassesItsVertexHalfwayBetweenEqualEnds) {
    expectPath(ParabolicSpline1To::create(1.0f, {0, 0}, {100, 0}, 50),
               {{0.0f, {0, 0}}, {0.25f, {25, 37.5f}}, {0.5f, {50, 50}}, {1.0f, {100, 0}}});
}

// The distance across grows with the square root of the drop, sqrt(100) to sqrt(400) or 1 to 2,
// which splits the width of 90 into 30 and 60.
TEST_F(ParabolicSplineTest, OneArcToALowerEndHasItsVertexNearerTheStart) {
    // Rising 100 and falling 400: the vertex lies a third of the way across.
    expectPath(ParabolicSpline1To::create(1.0f, {0, 300}, {90, 0}, 400),
               {{0.0f, {0, 300}}, {1.0f / 3.0f, {30, 400}}, {1.0f, {90, 0}}});
}

// The way is 150 up and 50 down, 200 in all, covered evenly: t = 0.5 is 100 travelled, 0.75 is the
// peak, and 0.875 is 175 travelled, 25 below the peak at 125.
TEST_F(ParabolicSplineTest, OneArcStraightUpRisesToThePeakAndFallsAtOneSpeed) {
    expectPath(ParabolicSpline1To::create(1.0f, {0, 0}, {0, 100}, 150), {{0.0f, {0, 0}},
                                                                         {0.5f, {0, 100}},
                                                                         {0.75f, {0, 150}},
                                                                         {0.875f, {0, 125}},
                                                                         {1.0f, {0, 100}}});
}

TEST_F(ParabolicSplineTest, OneArcWithoutSuchAParabolaMovesStraight) {
    // A vertex height between the two ends, or a peak level with both ends.
    expectPath(ParabolicSpline1To::create(1.0f, {0, 0}, {100, 100}, 50),
               {{0.5f, {50, 50}}, {1.0f, {100, 100}}});
    expectPath(ParabolicSpline1To::create(1.0f, {0, 0}, {0, 100}, 50),
               {{0.25f, {0, 25}}, {1.0f, {0, 100}}});
    expectPath(ParabolicSpline1To::create(1.0f, {3, 7}, {3, 7}, 7), {{0.5f, {3, 7}}});
}

// There is no rise before the vertex here, a zero that must not end up as a divisor. Halfway
// across the drop is 50 × 0.5² = 12.5, hence 37.5.
TEST_F(ParabolicSplineTest, OneArcStartingAtItsVertexStaysFinite) {
    expectPath(ParabolicSpline1To::create(1.0f, {0, 50}, {100, 0}, 50),
               {{0.0f, {0, 50}}, {0.5f, {50, 37.5f}}, {1.0f, {100, 0}}});
}

// The vertex lies a third of the way along the arc, so the reversed arc reaches it after two
// thirds; the duration must carry over to both copies.
TEST_F(ParabolicSplineTest, OneArcReversedRunsBackAndClonedRunsTheSame) {
    ParabolicSpline1To* arc = ParabolicSpline1To::create(0.7f, {0, 300}, {90, 0}, 400);
    ParabolicSpline1To* back = arc->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 0.7f);
    expectPath(back, {{0.0f, {90, 0}}, {2.0f / 3.0f, {30, 400}}, {1.0f, {0, 300}}});
    ParabolicSpline1To* copy = arc->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.7f);
    expectPath(copy, {{1.0f / 3.0f, {30, 400}}, {1.0f, {90, 0}}});
}

TEST_F(ParabolicSplineTest, TwoArcsMeetAtTheApexHalfway) {
    expectPath(ParabolicSpline2To::create(1.0f, {0, 0}, {100, 0}, {50, 100}), {{0.0f, {0, 0}},
                                                                               {0.25f, {25, 75}},
                                                                               {0.5f, {50, 100}},
                                                                               {0.75f, {75, 75}},
                                                                               {1.0f, {100, 0}}});
}

TEST_F(ParabolicSplineTest, TwoArcsRunStraightWhereAHalfSharesAnAxis) {
    // The first half is vertical, the second horizontal.
    expectPath(ParabolicSpline2To::create(1.0f, {50, 0}, {150, 100}, {50, 100}),
               {{0.25f, {50, 50}}, {0.5f, {50, 100}}, {0.75f, {100, 100}}, {1.0f, {150, 100}}});
}

TEST_F(ParabolicSplineTest, TwoArcsReversedKeepTheApex) {
    ParabolicSpline2To* throwing = ParabolicSpline2To::create(0.4f, {0, 0}, {100, -100}, {40, 80});
    expectPath(throwing->reverse(), {{0.0f, {100, -100}}, {0.5f, {40, 80}}, {1.0f, {0, 0}}});
    expectPath(throwing->clone(), {{0.5f, {40, 80}}, {1.0f, {100, -100}}});
}

// Twenty-four steps of 1/60 s make just the 0.4 s duration, so the first step has to count as
// well. The end is compared with ==, not with the tolerance expectPath allows.
TEST_F(ParabolicSplineTest, ArcsRunByTheActionClockEndExactlyOnTheEnd) {
    RefPtr<Node> node(Node::create());
    ParabolicSpline1To* arc = ParabolicSpline1To::create(0.4f, {10, 20}, {210, -40}, 300);
    arc->startWithTarget(node.get());
    for (int frame = 0; frame < 24; ++frame) {
        arc->step(1.0f / 60.0f);
        ASSERT_TRUE(std::isfinite(node->getPositionY()));
    }
    EXPECT_TRUE(arc->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(210, -40));
}

} // namespace
