/*
 * Builds small node trees and checks what a stage reports for them: draw order, cascaded opacity
 * and colour, lookup, coordinate mapping, lifecycle calls, and the pausing of timers and actions.
 * A shared string log collects draw and lifecycle events from recording nodes, and a linear motion
 * action turns elapsed action time into an x position. Tests usually change the tree, advance it
 * with step(), then compare the log or the position. Ten steps move that action ten points at 60
 * points per second, so one step stands for 1/60 second. Nodes start out autoreleased, so one that
 * must survive a step needs an owner.
 */
#include "engine/scene/Node.h"

#include "StageFixture.h"
#include "engine/action/Action.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Records the order in which nodes draw and go through their lifecycle.
class Recorder : public Node {
public:
    // The log is borrowed, not copied, and is set only here. A Recorder made any other way keeps a
    // null mLog and would crash on its first draw or lifecycle call.
    static Recorder* create(const std::string& name, std::vector<std::string>* log) {
        auto* node = createAutoreleased<Recorder>();
        node->setName(name);
        node->mLog = log;
        return node;
    }
    void draw(Renderer&, const AffineTransform&) override { mLog->push_back("draw " + mName); }
    // Logs before calling the base, because Node::onEnter is what passes the call on to the
    // children. That puts "enter parent" ahead of "enter child".
    void onEnter() override {
        mLog->push_back("enter " + mName);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        mLog->push_back("finish " + mName);
        Node::onEnterTransitionDidFinish();
    }
    // The reverse of onEnter: the base call takes the children out first, so a child's "exit" line
    // lands before its parent's.
    void onExit() override {
        Node::onExit();
        mLog->push_back("exit " + mName);
    }

    std::vector<std::string>* mLog = nullptr;
};

// Moves its target right by 60 points per second: enough to see whether actions run.
class Drift : public ActionInterval {
public:
    static Drift* create(float duration) { return createAutoreleased<Drift>(duration); }
    bool init(float duration) { return initWithDuration(duration); }
    void startWithTarget(Node* target) override {
        // update() moves mTarget, which this class never sets itself, so the base call has to
        // stay.
        ActionInterval::startWithTarget(target);
        // Read when the action starts, not when it is created, so the drift is relative to
        // wherever the node stands by then.
        mStart = target->getPosition();
    }
    // t is the finished fraction of the duration, so 60 * mDuration * t is 60 points per elapsed
    // second. With a duration of 1 and ten steps, t is 10/60 and the offset is 10 points. The
    // position is computed from mStart each time rather than added up, so rounding does not
    // accumulate.
    void update(float t) override {
        mTarget->setPosition(mStart + Vec2(60.0f * mDuration * t, 0.0f));
    }
    Drift* clone() const override { return create(mDuration); }
    // A Drift has no reverse, so it cannot be used where a reversed action is needed.
    Drift* reverse() const override { return nullptr; }

private:
    Vec2 mStart;
};

// Rotations go through float sines and cosines, where a quarter turn does not give exact zeros,
// hence a tolerance instead of equality.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class NodeTest : public StageFixture {
protected:
    // Outlives the scene, which logs its last exits during TearDown.
    std::vector<std::string> mLog;
};

TEST_F(NodeTest, ChildrenDrawByZOrderWithTiesInOrderOfArrival) {
    Recorder* root = Recorder::create("root", &mLog);
    mScene->addChild(root);
    root->addChild(Recorder::create("a", &mLog), 1);
    root->addChild(Recorder::create("b", &mLog), -1);
    root->addChild(Recorder::create("c", &mLog), 1);
    root->addChild(Recorder::create("d", &mLog), 0);
    root->addChild(Recorder::create("e", &mLog), -1);
    // Adding to the running scene has already logged "enter" and "finish" lines; clearing leaves
    // just the draws of the next frame.
    mLog.clear();
    step();
    // Negative z draws before the parent itself, zero and above after it: b and e at -1, then
    // root, then d at 0, then a and c at 1.
    const std::vector<std::string> expected = {"draw b", "draw e", "draw root",
                                               "draw d", "draw a", "draw c"};
    EXPECT_EQ(mLog, expected);

    // A reorder counts as a new arrival: "a" moves behind "c" within z 1.
    root->getChildByName("a")->setLocalZOrder(1);
    mLog.clear();
    step();
    // "a" already had z 1, so the value never changed. An early return in setLocalZOrder for an
    // equal z would break this expectation.
    const std::vector<std::string> reordered = {"draw b", "draw e", "draw root",
                                                "draw d", "draw c", "draw a"};
    EXPECT_EQ(mLog, reordered);
}

TEST_F(NodeTest, InvisibleNodeHidesItsWholeSubtree) {
    Recorder* root = Recorder::create("root", &mLog);
    root->addChild(Recorder::create("child", &mLog));
    mScene->addChild(root);
    root->setVisible(false);
    mLog.clear();
    step();
    EXPECT_TRUE(mLog.empty());
}

TEST_F(NodeTest, OpacityAndColourCascadeUnlessDisabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);

    parent->setOpacity(128);
    child->setOpacity(128);
    // Opacities multiply on a 0 to 255 scale: 128 * 128 / 255 is about 64.25, stored as 64. The
    // grandchild's own opacity is still full, so it shows the same 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 0, 128));

    // No step runs before the checks, so the switch has to refresh the existing descendants at
    // once.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);       // still takes its parent's
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // but passes nothing on

    // A child added later picks up what its new parent displays.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, LookupByTagNameAndWholeTreeSearch) {
    Node* root = Node::create();
    Node* panel = Node::create();
    Node* button = Node::create();
    // The type of the third argument decides what is set: a string gives the child a name, an
    // integer gives it a tag.
    root->addChild(panel, 0, "panel");
    panel->addChild(button, 0, 42);
    button->setName("btn_play");

    EXPECT_EQ(root->getChildByName("panel"), panel);
    EXPECT_EQ(root->getChildByName("btn_play"), nullptr); // direct children only
    EXPECT_EQ(panel->getChildByTag(42), button);
    EXPECT_EQ(panel->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(Node::findByName(root, "btn_play"), button);
    // "root" is just the variable's name here; no node in this tree was given it.
    EXPECT_EQ(Node::findByName(root, "root"), nullptr);
    EXPECT_EQ(Node::findByName(nullptr, "btn_play"), nullptr);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The refused call leaves both parents as they were. Moving a node means removing it from its
    // old parent first.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // A node cannot be its own child either; the count of 1 is the child added earlier.
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

// One node setup and one point mapped through it. The anchor is a fraction of the size, and
// rotation is in degrees, clockwise with y pointing up. With ignoreAnchor set, position places the
// lower left corner, while the anchor remains the pivot for scale and rotation.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local;    // a point in the node's space
    Vec2 expected; // where it lands in the parent's space
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TransformCase& c, std::ostream* out) {
    *out << c.name;
}

// StageFixture already brings in the test base class, so only the parameter interface is added to
// it.
class NodeTransformTest : public StageFixture,
                          public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, MapsNodePointsToParentAndBack) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(node->getNodeToParentTransform().apply(c.local), c.expected);
    // The way back needs an invertible transform, so a new case must not use a scale of zero.
    expectNear(node->getParentToNodeTransform().apply(c.expected), c.local);
}

// Expected points follow from: subtract anchor * size, scale, rotate, add position, and add anchor
// * size again if the anchor is ignored. In scaleAboutAnchor, (40,20) - (20,10) is (20,10), scaled
// to (40,30), landing on (140,130). In ignoreAnchorScale, (0,0) - (50,50) halves to (-25,-25), and
// adding (50,50) gives (25,25). Names become test name suffixes, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(
        TransformCase{"translation", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}},
        TransformCase{"anchorCentre",
                      {100, 100},
                      {0.5f, 0.5f},
                      {40, 20},
                      1,
                      1,
                      0,
                      false,
                      {20, 10},
                      {100, 100}},
        TransformCase{"scaleAboutAnchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      {40, 20},
                      2,
                      3,
                      0,
                      false,
                      {40, 20},
                      {140, 130}},
        // Clockwise: a point to the right of the anchor ends up below it.
        TransformCase{
            "rotate90Clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        TransformCase{
            "rotateMinus90", {0, 0}, {0, 0}, {10, 10}, 1, 1, -90, false, {10, 0}, {0, 10}},
        TransformCase{"rotateAboutAnchor",
                      {50, 50},
                      {0.5f, 0.5f},
                      {20, 20},
                      1,
                      1,
                      180,
                      false,
                      {20, 20},
                      {40, 40}},
        // Layers sit by their corner but scale about their centre.
        TransformCase{"ignoreAnchorPosition",
                      {10, 10},
                      {0.5f, 0.5f},
                      {100, 100},
                      1,
                      1,
                      0,
                      true,
                      {0, 0},
                      {10, 10}},
        TransformCase{"ignoreAnchorScale",
                      {0, 0},
                      {0.5f, 0.5f},
                      {100, 100},
                      0.5f,
                      0.5f,
                      0,
                      true,
                      {0, 0},
                      {25, 25}},
        TransformCase{"flipX", {0, 0}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, false, {0, 0}, {5, -5}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) { return param.param.name; });

TEST_F(NodeTest, WorldConversionsComposeThroughTheTree) {
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2.0f);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    inner->setRotation(90);
    inner->setContentSize(Size(20, 20));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    // outer has no parent, so the space it sits in counts as world space.
    outer->addChild(inner);

    // Inner's anchor (its centre) sits at outer (10,10), i.e. world (120,220).
    expectNear(inner->convertToWorldSpaceAR(Vec2()), Vec2(120, 220));
    // Inner's (20,10) is 10 to the right of the centre; turned clockwise it points down,
    // doubled by outer's scale.
    expectNear(inner->convertToWorldSpace(Vec2(20, 10)), Vec2(120, 200));
    expectNear(inner->convertToNodeSpace(Vec2(120, 200)), Vec2(20, 10));
    // The AR variants measure from the anchor instead of the corner: this world point is (10,10)
    // from inner's corner but (0,0) from its centre.
    expectNear(inner->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0));
}

TEST_F(NodeTest, BoundingBoxCoversTheTransformedContent) {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2.0f);
    Rect box = node->getBoundingBox();
    // Scaled by 2 the content is 80 by 40 around (100,100), so it spans x from 60 to 140 and y
    // from 80 to 120.
    EXPECT_NEAR(box.getMinX(), 60, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 120, 1e-3);
    node->setRotation(90);
    box = node->getBoundingBox();
    // A quarter turn swaps the sides of the 80 by 40 box.
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);
}

TEST_F(NodeTest, EnterAndExitRunParentsFirstOnEnterChildrenFirstOnExit) {
    Recorder* parent = Recorder::create("parent", &mLog);
    parent->addChild(Recorder::create("child", &mLog));
    EXPECT_TRUE(mLog.empty()); // not in a running scene yet
    mScene->addChild(parent);
    // "finish" is a second pass that starts after the whole subtree has entered, so a node can
    // count on its children running by then.
    EXPECT_EQ(mLog, (std::vector<std::string>{"enter parent", "enter child", "finish parent",
                                              "finish child"}));
    EXPECT_TRUE(parent->isRunning());
    mLog.clear();
    parent->removeFromParent();
    EXPECT_EQ(mLog, (std::vector<std::string>{"exit child", "exit parent"}));
}

TEST_F(NodeTest, PauseStopsTimersAndActionsUntilResume) {
    Node* node = Node::create();
    mScene->addChild(node);
    int fired = 0;
    // An interval of zero fires once per step, which makes the counter a frame count.
    node->schedule([&fired](float) { ++fired; }, 0.0f, "tick");
    node->runAction(Drift::create(1.0f));
    step(10);
    const int firedBefore = fired;
    const float xBefore = node->getPositionX();
    EXPECT_EQ(firedBefore, 10);
    EXPECT_NEAR(xBefore, 10.0f, 1e-3f);

    node->pause();
    step(10);
    EXPECT_EQ(fired, firedBefore);
    // Exact equality is intended: nothing may write the position during the pause.
    EXPECT_EQ(node->getPositionX(), xBefore);

    node->resume();
    step(10);
    EXPECT_EQ(fired, firedBefore + 10);
    // Paused frames do not count as elapsed time: 10 points before and 10 after make 20, where a
    // running clock would give 30.
    EXPECT_NEAR(node->getPositionX(), 20.0f, 1e-3f);
}

TEST_F(NodeTest, WhatANodeGetsWhilePausedWaitsForItsResume) {
    // Paused, or outside the scene, before its first timer or action: those come to a
    // node with a pause state already, and must keep to it.
    Node* paused = Node::create();
    mScene->addChild(paused);
    paused->pause();
    Node* outside = Node::create();
    // This node has no parent yet, so the reference keeps it alive while step() drains the
    // autorelease pool.
    RefPtr<Node> keep(outside);
    int fired = 0;
    for (Node* node : {paused, outside}) {
        node->schedule([&fired](float) { ++fired; }, 0.0f, "tick");
        node->scheduleUpdate();
        node->runAction(Drift::create(1.0f));
    }
    step(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(paused->getPositionX(), 0.0f);
    EXPECT_EQ(outside->getPositionX(), 0.0f);

    paused->resume();
    mScene->addChild(outside);
    step(5);
    // Both nodes share the counter: five steps each make 10. Entering the scene does for one what
    // resume() does for the other.
    EXPECT_EQ(fired, 10);
    EXPECT_NEAR(paused->getPositionX(), 5.0f, 1e-3f);
    EXPECT_NEAR(outside->getPositionX(), 5.0f, 1e-3f);
}

TEST_F(NodeTest, ActionsOnANodeOutsideTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(Drift::create(1.0f));
    step(5);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    mScene->addChild(node);
    step(5);
    // Five points, not ten: the five steps before the node entered are not made up for.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsWithoutKeepsThem) {
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    // Removal drops the parent's reference, so the test holds its own on both nodes and gives them
    // back at the end.
    kept->retain();
    cleaned->retain();
    mScene->addChild(kept);
    mScene->addChild(cleaned);
    kept->runAction(Drift::create(1.0f));
    cleaned->runAction(Drift::create(1.0f));
    kept->schedule([](float) {}, 0.1f, "t");
    step(3);

    cleaned->removeFromParentAndCleanup(true);
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("t"));

    // Back in the scene, the kept action carries on from where it paused.
    mScene->addChild(kept);
    step(3);
    // Three points from before the removal plus three after the return.
    EXPECT_NEAR(kept->getPositionX(), 6.0f, 1e-3f);
    kept->release();
    cleaned->release();
}

TEST_F(NodeTest, RemovingAChildFromItsOwnExitIsSafe) {
    // A node whose onExit removes a sibling: the parent must not touch freed memory.
    class Remover : public Node {
    public:
        // A plain pointer that owns nothing; it is cleared after use because the removal may free
        // the victim.
        Node* mVictim = nullptr;
        void onExit() override {
            Node::onExit();
            if (mVictim) {
                mVictim->removeFromParent();
                mVictim = nullptr;
            }
        }
    };
    Node* parent = Node::create();
    mScene->addChild(parent);
    // new leaves the node with one reference, which autorelease() hands to the pool, so after the
    // next drain the parent is its sole owner.
    auto* remover = new Remover();
    remover->autorelease();
    Node* victim = Node::create();
    remover->mVictim = victim;
    parent->addChild(victim);
    parent->addChild(remover); // removed first, since children leave from the back
    step();                    // drain the pool: only the parent holds them now
    // The remover exits first and takes the victim out of the same child list while the parent is
    // still emptying it. That drops the victim's last reference, so the loop must not rely on a
    // saved count or pointer.
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

} // namespace
