#include "engine/event/InputRouter.h"

#include "StageFixture.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputRouterTest : public StageFixture {
protected:
    InputRouter& router() { return Stage::getInstance().getInputRouter(); }

    // A node in the scene with a touch listener that logs what it hears under `name`.
    TouchListener* listen(const std::string& name, int z, bool claims, bool swallows,
                          Node* parent = nullptr) {
        Node* node = Node::create();
        node->setName(name);
        (parent ? parent : mScene)->addChild(node, z);
        TouchListener* listener = TouchListener::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, InputEvent*) {
            mLog.push_back("began " + name);
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, InputEvent*) {
            mLog.push_back("moved " + name);
        };
        listener->onTouchEnded = [this, name](Touch*, InputEvent*) {
            mLog.push_back("ended " + name);
        };
        listener->onTouchCancelled = [this, name](Touch*, InputEvent*) {
            mLog.push_back("cancelled " + name);
        };
        router().addTouchListener(listener, node);
        mNodes.push_back(node);
        return listener;
    }

    void touch(TouchPhase phase, Vec2 point = Vec2(10, 10)) {
        router().queueTouch(phase, point);
        step();
    }

    std::vector<std::string> mLog;
    std::vector<Node*> mNodes;
};

TEST_F(InputRouterTest, TopmostHearsFirstAndSwallowingHidesTheTouchBelow) {
    listen("bottom", 0, true, false);
    listen("top", 5, true, true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began top", "ended top"}));
}

TEST_F(InputRouterTest, NonSwallowingClaimerLetsLowerListenersClaimToo) {
    listen("bottom", 0, true, false);
    listen("top", 5, true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved, Vec2(20, 20));
    touch(TouchPhase::Ended);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began top", "began bottom", "moved top",
                                              "moved bottom", "ended top", "ended bottom"}));
}

TEST_F(InputRouterTest, OnlyClaimersHearTheRestOfTheTouch) {
    listen("declines", 5, false, true); // swallowing means nothing without a claim
    listen("claims", 0, true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Cancelled);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began declines", "began claims", "moved claims",
                                              "cancelled claims"}));
}

TEST_F(InputRouterTest, DrawingOrderDecidesAcrossTheTree) {
    // A child drawn above its parent's later sibling hears before it only if it is drawn
    // later: here "panel" (z 2) and its child are above "board" (z 1).
    Node* panel = Node::create();
    mScene->addChild(panel, 2);
    listen("board", 1, false, false);
    listen("panelChild", 0, false, false, panel);
    listen("behind", -1, false, false, panel);
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began panelChild", "began behind", "began board"}));
}

TEST_F(InputRouterTest, FixedPrioritiesBracketTheNodeListeners) {
    listen("node", 0, false, false);
    auto fixed = [this](const std::string& name, int priority) {
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [this, name](Touch*, InputEvent*) {
            mLog.push_back("began " + name);
            return false;
        };
        router().addTouchListenerWithFixedPriority(l, priority);
    };
    fixed("after", 10);
    fixed("first", -20);
    fixed("second", -5);
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began first", "began second", "began node",
                                              "began after"}));
}

TEST_F(InputRouterTest, PausedDisabledAndDetachedListenersHearNothing) {
    listen("paused", 3, true, false);
    TouchListener* disabled = listen("disabled", 2, true, false);
    listen("detached", 1, true, false);
    listen("live", 0, true, false);
    mNodes[0]->pause();
    disabled->setEnabled(false);
    mNodes[2]->retain();
    mNodes[2]->removeFromParent();
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began live"}));
    mNodes[2]->release();
}

TEST_F(InputRouterTest, ADestroyedNodeTakesItsListenersWithIt) {
    listen("gone", 0, true, true);
    mNodes[0]->removeFromParent();
    step(); // the pool drains: the node is freed
    touch(TouchPhase::Began);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(InputRouterTest, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    listen("node", 0, true, true);
    touch(TouchPhase::Began);
    router().queueTouch(TouchPhase::Began, Vec2(50, 50), 1);
    router().queueTouch(TouchPhase::Ended, Vec2(50, 50), 1);
    step();
    touch(TouchPhase::Ended);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began node", "ended node"}));
    // After the finger lifts, the next press starts fresh.
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog.back(), "began node");
}

TEST_F(InputRouterTest, TouchCarriesItsLocations) {
    Node* node = Node::create();
    mScene->addChild(node);
    TouchListener* l = TouchListener::create();
    Vec2 start, previous, location;
    l->onTouchBegan = [](Touch*, InputEvent*) { return true; };
    l->onTouchMoved = [&](Touch* t, InputEvent*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    router().addTouchListener(l, node);
    touch(TouchPhase::Began, Vec2(1, 2));
    touch(TouchPhase::Moved, Vec2(3, 4));
    touch(TouchPhase::Moved, Vec2(7, 9));
    EXPECT_EQ(start, Vec2(1, 2));
    EXPECT_EQ(previous, Vec2(3, 4));
    EXPECT_EQ(location, Vec2(7, 9));
}

TEST_F(InputRouterTest, ListenerRemovedByAnEarlierCallbackDoesNotHear) {
    TouchListener* lower = listen("lower", 0, true, false);
    TouchListener* upper = listen("upper", 1, true, false);
    upper->onTouchBegan = [this, lower](Touch*, InputEvent*) {
        mLog.push_back("began upper");
        router().removeTouchListener(lower);
        return true;
    };
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began upper"}));
}

TEST_F(InputRouterTest, KeysGoTopmostFirstAndStopWhenConsumed) {
    auto keys = [this](const std::string& name, int z, bool consume) {
        Node* node = Node::create();
        mScene->addChild(node, z);
        KeyListener* l = KeyListener::create();
        l->onKeyReleased = [this, name, consume](int code, InputEvent* event) {
            mLog.push_back(name + " " + std::to_string(code));
            if (consume) {
                event->stopPropagation();
            }
        };
        router().addKeyListener(l, node);
    };
    keys("scene", 0, true);
    keys("dialog", 10, true);
    keys("overlay", 20, false);
    router().queueKey(KEY_BACK, true); // nobody listens to presses here
    router().queueKey(KEY_BACK, false);
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"overlay 6", "dialog 6"}));
}

TEST_F(InputRouterTest, CustomEventsReachTheirListenersWithThePayload) {
    int received = 0;
    const int id = router().addCustomListener(
        "coins", [&](void* data) { received += *static_cast<int*>(data); });
    int amount = 5;
    router().dispatchCustomEvent("coins", &amount);
    router().dispatchCustomEvent("other", &amount);
    router().removeCustomListener(id);
    router().dispatchCustomEvent("coins", &amount);
    EXPECT_EQ(received, 5);
}

} // namespace
