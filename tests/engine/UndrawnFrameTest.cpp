// A stage with drawing switched off must run the same game as one that draws: the same
// steps in each frame, the same children order wherever the game could look, and
// transforms that follow their node without a visit.
#include "StageFixture.h"
#include "engine/action/Action.h"
#include "engine/event/InputRouter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Node.h"
#include "engine/scene/StencilClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class DrawProbe : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        mLog->push_back("draw");
        const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(1, 0)),
                                 nodeToWorld.apply(Vec2(0, 1)), nodeToWorld.apply(Vec2(1, 1))};
        renderer.addColoredQuad(corners, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    }
    std::vector<std::string>* mLog = nullptr;
};

class TickProbe : public ActionInterval {
public:
    static TickProbe* create(std::vector<std::string>* log) {
        auto* probe = createAutoreleased<TickProbe>();
        probe->mLog = log;
        return probe;
    }
    bool init() { return initWithDuration(10.0f); }
    void update(float) override { mLog->push_back("action"); }
    TickProbe* clone() const override { return create(mLog); }
    TickProbe* reverse() const override { return nullptr; }
    std::vector<std::string>* mLog = nullptr;
};

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

Node* withChildren(Node* node, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        node->addChild(named(name));
    }
    return node;
}

class UndrawnFrameTest : public StageFixture {
protected:
    Stage& stage() { return Stage::getInstance(); }
    std::vector<std::string> mLog;
};

TEST_F(UndrawnFrameTest, RunsEveryStepButTheDrawAndLeavesTheListEmpty) {
    auto* probe = new DrawProbe();
    probe->autorelease();
    probe->mLog = &mLog;
    mScene->addChild(probe);
    probe->runAction(TickProbe::create(&mLog));
    probe->schedule([this](float) { mLog.push_back("timer"); }, 0.0f, "t");
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch*, InputEvent*) {
        mLog.push_back("input");
        return false;
    };
    stage().getInputRouter().addTouchListener(listener, probe);
    step();
    ASSERT_EQ(stage().getRenderer().getCommands().size(), 1u);

    stage().setDrawingEnabled(false);
    mLog.clear();
    stage().getTicker().runOnMainThread([this] { mLog.push_back("queue"); });
    stage().getInputRouter().queueTouch(TouchPhase::Began, Vec2(1, 1));
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"queue", "timer", "action", "input"}));
    EXPECT_TRUE(stage().getRenderer().getCommands().empty());
    EXPECT_EQ(stage().getRenderer().getDrawCalls(), 0u);

    // A fresh stage draws again.
    stage().reset();
    EXPECT_TRUE(stage().isDrawingEnabled());
}

// The nodes of a tree whose children orders are checked frame by frame; the same
// changes are made to it with and without drawing.
struct SortScenario {
    Scene* scene = nullptr;
    Node* shown = nullptr;
    Node* hidden = nullptr;
    StencilClip* clip = nullptr;
    Node* mask = nullptr;
    StencilClip* bare = nullptr; // no stencil: draws nothing until inverted
    Node* graft = nullptr;
    Scene* next = nullptr;

    void build() {
        scene = Scene::create();
        shown = withChildren(named("shown"), {"a", "b"});
        hidden = withChildren(named("hidden"), {"c", "d"});
        hidden->setVisible(false);
        mask = withChildren(named("mask"), {"m1", "m2"});
        clip = StencilClip::create(mask);
        clip->setName("clip");
        withChildren(clip, {"p1", "p2"});
        bare = StencilClip::create();
        bare->setName("bare");
        withChildren(bare, {"q1", "q2"});
        scene->addChild(shown);
        scene->addChild(hidden);
        scene->addChild(clip);
        scene->addChild(bare);
        graft = withChildren(named("graft"), {"g1", "g2"});
        next = Scene::create();
        withChildren(next, {"n1", "n2"});
        // Kept for the checks after the fade frees the first scene and before the graft
        // joins the tree.
        scene->retain();
        graft->retain();
        next->retain();
    }

    void release() {
        scene->release();
        graft->release();
        next->release();
    }

    // A child moved to the end of its z band: unsorted, the old order still shows.
    static void bump(Node* parent, const std::string& child) {
        parent->getChildByName(child)->setLocalZOrder(0);
    }

    void change(int frame) {
        switch (frame) {
        case 1:
            bump(shown, "a");
            bump(hidden, "c");
            bump(clip, "p1");
            bump(bare, "q1");
            break;
        case 2:
            bump(mask, "m1");
            bump(graft, "g1");
            shown->addChild(graft);
            break;
        case 3:
            hidden->setVisible(true);
            break;
        case 4:
            bare->setInverted(true);
            bump(next, "n1");
            Stage::getInstance().replaceScene(FadeTransition::create(0.1f, next));
            break;
        case 5:
            // Alone in its frame: nothing else in the old scene waits for a sort.
            bump(mask, "m2");
            break;
        default:
            break;
        }
    }

    static std::string order(const Node* node) {
        std::string out = node->getName() + ":";
        for (const Node* child : node->getChildren()) {
            out += " " + child->getName();
        }
        return out;
    }

    std::string orders() const {
        std::string out;
        const std::vector<const Node*> checked = {scene, shown, hidden, clip,
                                                  mask,  bare,  graft,  next};
        for (const Node* node : checked) {
            out += order(node) + "; ";
        }
        return out;
    }
};

// Children orders after each of 12 frames (a fade of 6 frames among them).
std::vector<std::string> playScenario(bool drawing) {
    Stage& stage = Stage::getInstance();
    stage.reset();
    stage.setDrawingEnabled(drawing);
    SortScenario scenario;
    scenario.build();
    stage.runWithScene(scenario.scene);
    std::vector<std::string> orders;
    for (int frame = 0; frame < 12; ++frame) {
        scenario.change(frame);
        stage.drawFrame(1.0f / 60.0f);
        orders.push_back(scenario.orders());
    }
    stage.reset();
    scenario.release();
    return orders;
}

TEST_F(UndrawnFrameTest, SortsExactlyTheChildrenADrawnFrameSorts) {
    const std::vector<std::string> drawn = playScenario(true);
    const std::vector<std::string> undrawn = playScenario(false);
    ASSERT_EQ(drawn.size(), undrawn.size());
    for (size_t frame = 0; frame < drawn.size(); ++frame) {
        EXPECT_EQ(undrawn[frame], drawn[frame]) << "after frame " << frame;
    }
    // The scenario does reach the cases that matter: a clip without stencil leaves its
    // children unsorted, a hidden subtree is sorted once it shows, and a stencil is sorted
    // while the fade still shows its scene.
    EXPECT_NE(drawn[1].find("bare: q1 q2"), std::string::npos);
    EXPECT_NE(drawn[2].find("hidden: c d"), std::string::npos);
    EXPECT_NE(drawn[3].find("hidden: d c"), std::string::npos);
    EXPECT_NE(drawn[4].find("bare: q2 q1"), std::string::npos);
    EXPECT_NE(drawn[5].find("mask: m1 m2"), std::string::npos);
}

// Two clips share one stencil that is in no tree; only the first watches it. With the
// watcher hidden, a change in the stencil must still be sorted by the other clip's walk,
// and every walk must end on the order a drawn frame gives.
std::vector<std::string> playSharedStencil(bool drawing) {
    Stage& stage = Stage::getInstance();
    stage.reset();
    stage.setDrawingEnabled(drawing);
    Scene* scene = Scene::create();
    Node* mask = withChildren(named("mask"), {"m1", "m2", "m3"});
    StencilClip* watcher = StencilClip::create(mask);
    StencilClip* other = StencilClip::create(mask);
    // Each below a node of its own, which a walk enters only when told of a pending sort.
    scene->addChild(named("watcherHolder"));
    scene->getChildByName("watcherHolder")->addChild(watcher);
    scene->addChild(named("otherHolder"));
    scene->getChildByName("otherHolder")->addChild(other);
    stage.runWithScene(scene);
    std::vector<std::string> orders;
    const char* bumped[] = {"m1", nullptr, "m2", "m3", nullptr};
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 2) {
            watcher->setVisible(false);
        }
        if (bumped[frame]) {
            mask->getChildByName(bumped[frame])->setLocalZOrder(0);
        }
        stage.drawFrame(1.0f / 60.0f);
        orders.push_back(SortScenario::order(mask));
    }
    stage.reset();
    return orders;
}

TEST_F(UndrawnFrameTest, AStencilSharedByTwoClipsIsSortedByEither) {
    const std::vector<std::string> drawn = playSharedStencil(true);
    EXPECT_EQ(playSharedStencil(false), drawn);
    EXPECT_EQ(drawn.back(), "mask: m1 m2 m3");
    EXPECT_EQ(drawn[0], "mask: m2 m3 m1");
}

// Writes the transform's inputs straight into the members, as a subclass may.
class DirectNode : public Node {
public:
    void writeRotation(float degrees) { mRotation = degrees; }
    void writePosition(const Vec2& position) { mPosition = position; }
};

bool sameBits(const AffineTransform& a, const AffineTransform& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(UndrawnFrameTest, NodeToParentTransformFollowsEveryInputBitForBit) {
    using Change = std::function<void(DirectNode*)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"position", [](DirectNode* n) { n->setPosition(12.5f, -3.0f); }},
        {"anchor", [](DirectNode* n) { n->setAnchorPoint(Vec2(0.25f, 0.75f)); }},
        {"content size", [](DirectNode* n) { n->setContentSize(Size(40.0f, 20.0f)); }},
        {"scale", [](DirectNode* n) { n->setScale(1.5f, -0.5f); }},
        {"rotation", [](DirectNode* n) { n->setRotation(33.0f); }},
        {"ignore anchor", [](DirectNode* n) { n->setIgnoreAnchorPointForPosition(true); }},
        {"rotation written directly", [](DirectNode* n) { n->writeRotation(-90.0f); }},
        {"position written directly", [](DirectNode* n) { n->writePosition(Vec2(1.0f, 2.0f)); }},
        // -0 equals 0 but turns the signs of the transform's zeros.
        {"rotation -0", [](DirectNode* n) { n->setRotation(-0.0f); }},
        {"rotation 0", [](DirectNode* n) { n->setRotation(0.0f); }},
        {"rotation NaN", [](DirectNode* n) { n->setRotation(std::nanf("")); }},
        {"rotation back", [](DirectNode* n) { n->setRotation(10.0f); }},
    };
    auto* reused = new DirectNode();
    std::vector<Change> applied;
    for (const auto& [name, change] : changes) {
        reused->getNodeToParentTransform();
        change(reused);
        applied.push_back(change);
        auto* fresh = new DirectNode();
        for (const Change& c : applied) {
            c(fresh);
        }
        const AffineTransform expected = fresh->getNodeToParentTransform();
        EXPECT_TRUE(sameBits(reused->getNodeToParentTransform(), expected)) << "after " << name;
        fresh->release();
    }
    reused->release();
}

} // namespace
