/*
 * Checks who hears a touch, a key or a custom event, and in which order. The fixture hangs logging
 * listeners on scene nodes, queues input, advances the stage one step and compares the log with
 * the expected sequence. Queued touches and keys are delivered by that step, while custom events
 * are dispatched at once. The second half builds random trees and compares the router's ranking
 * with one computed separately from a full walk in drawing order. That walk sorts children as it
 * goes, so it has to come after the router has done its own work.
 */
#include "engine/event/InputRouter.h"

#include "StageFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/StencilClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Shared ground for the tests: `listen` builds the listeners, `touch` drives them and `mLog`
// collects what they heard. The router belongs to the stage singleton, which the base fixture sets
// up and tears down.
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
        // The name and the claim are captured by value because the callback runs long after
        // `listen` has returned.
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

    // Queues one phase and steps, so the callbacks have run and `mLog` is filled when this
    // returns. Successive calls therefore deliver their phases in separate steps.
    void touch(TouchPhase phase, Vec2 point = Vec2(10, 10)) {
        router().queueTouch(phase, point);
        step();
    }

    std::vector<std::string> mLog;
    // Nodes in the order of the `listen` calls, so index 0 is the first one made. The pointers are
    // not retained here: an entry dangles once its node is freed.
    std::vector<Node*> mNodes;
};

TEST_F(InputRouterTest, TopmostHearsFirstAndSwallowingHidesTheTouchBelow) {
    listen("bottom", 0, true, false);
    listen("top", 5, true, true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    // "bottom" is missing from both phases: it was not offered the press, so it has no claim on
    // the release either.
    EXPECT_EQ(mLog, (std::vector<std::string>{"began top", "ended top"}));
}

TEST_F(InputRouterTest, NonSwallowingClaimerLetsLowerListenersClaimToo) {
    listen("bottom", 0, true, false);
    listen("top", 5, true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved, Vec2(20, 20));
    touch(TouchPhase::Ended);
    // Both claimed the press, so the later phases reach both, again with the topmost first.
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
    // The drawing order is board, behind, panel, panelChild: a negative z puts a child before its
    // own parent, and z 2 puts the whole panel after z 1. Hearing runs the other way. Since the
    // listeners decline, the touch travels through the entire list.
    EXPECT_EQ(mLog, (std::vector<std::string>{"began panelChild", "began behind", "began board"}));
}

TEST_F(InputRouterTest, FixedPrioritiesBracketTheNodeListeners) {
    listen("node", 0, false, false);
    // Makes a declining listener that is tied to no node and ranked by its number alone.
    auto fixed = [this](const std::string& name, int priority) {
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [this, name](Touch*, InputEvent*) {
            mLog.push_back("began " + name);
            return false;
        };
        router().addTouchListenerWithFixedPriority(l, priority);
    };
    // Registered out of order on purpose of the check: the log must follow the priorities, with
    // -20 and -5 before the node and 10 after it.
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
    // Indexes follow the `listen` calls above: 0 is "paused" and 2 is "detached".
    mNodes[0]->pause();
    disabled->setEnabled(false);
    // Without this reference the removal could free the node, and the test would cover a destroyed
    // node instead of a detached one. The release at the end balances it.
    mNodes[2]->retain();
    mNodes[2]->removeFromParent();
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began live"}));
    mNodes[2]->release();
}

TEST_F(InputRouterTest, ADestroyedNodeTakesItsListenersWithIt) {
    listen("gone", 0, true, true);
    // No reference is retained here, unlike for the detached node above, so the scene's was the
    // one keeping the node alive.
    mNodes[0]->removeFromParent();
    step(); // the pool drains: the node is freed
    touch(TouchPhase::Began);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(InputRouterTest, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    listen("node", 0, true, true);
    touch(TouchPhase::Began);
    // The last argument names another finger. Its press and release are queued together and
    // handled in one step, while the first finger is still down.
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
    // Captured by reference in the move callback. They stay valid because the steps that call it
    // run inside this test.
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
    // A second move is needed to tell the values apart: after the first one, the start and the
    // previous location would both be (1, 2).
    touch(TouchPhase::Moved, Vec2(7, 9));
    EXPECT_EQ(start, Vec2(1, 2));
    EXPECT_EQ(previous, Vec2(3, 4));
    EXPECT_EQ(location, Vec2(7, 9));
}

TEST_F(InputRouterTest, ListenerRemovedByAnEarlierCallbackDoesNotHear) {
    TouchListener* lower = listen("lower", 0, true, false);
    TouchListener* upper = listen("upper", 1, true, false);
    // Replaces the callback that `listen` installed. The removal takes place in the middle of
    // delivering the press, when "lower" is next in line, so the router must notice it before
    // calling on.
    upper->onTouchBegan = [this, lower](Touch*, InputEvent*) {
        mLog.push_back("began upper");
        router().removeTouchListener(lower);
        return true;
    };
    touch(TouchPhase::Began);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began upper"}));
}

TEST_F(InputRouterTest, KeysGoTopmostFirstAndStopWhenConsumed) {
    // Adds a node with a key listener for releases, which stops the event when `consume` is set.
    // Unlike a touch, a key is held back by `stopPropagation` and not by a return value.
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
    // The overlay hears the key and lets it pass, the dialog consumes it, and the scene is not
    // reached. The 6 is the code of KEY_BACK.
    EXPECT_EQ(mLog, (std::vector<std::string>{"overlay 6", "dialog 6"}));
}

TEST_F(InputRouterTest, CustomEventsReachTheirListenersWithThePayload) {
    int received = 0;
    // The returned number is the handle for removing the listener later.
    const int id = router().addCustomListener(
        "coins", [&](void* data) { received += *static_cast<int*>(data); });
    int amount = 5;
    router().dispatchCustomEvent("coins", &amount);
    router().dispatchCustomEvent("other", &amount);
    router().removeCustomListener(id);
    router().dispatchCustomEvent("coins", &amount);
    // One delivery of 5 counts: the second dispatch uses another name and the third comes after
    // the removal.
    EXPECT_EQ(received, 5);
}

// The reference for the ranking: a walk of the whole tree in drawing order, as `visit`
// makes it.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    // Children may still be waiting for their sort, and the loop below needs them sorted because
    // it stops at the first z that is not negative.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], order);
    }
    // The size before the insertion is the position: the first node drawn gets 0. A parent gets
    // its number after its children with negative z and before the others.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i], order);
    }
}

// Random trees with everything that moves a listener in the ranking or out of it: nested
// and negative z-orders, many equal ones, reorders still waiting for their sort when the
// touch comes, hidden and paused nodes, a clip's stencil (running but not a child), a
// detached subtree, several listeners on one node, fixed priorities and disabled
// listeners. Every listener declines, so each one that may hear does, in the router's
// order; that order must be the one the walk gives.
class InputRouterRandomTreeTest : public InputRouterTest {
protected:
    // What one listener was registered with. Its index in `mHeard` is the id that its callbacks
    // log, so entries must keep their places during a run.
    struct Heard {
        Node* node; // null for a fixed priority
        int priority;
        bool enabled;
    };

    // Builds a random tree with listeners, lets one step sort it, disturbs it, then sends a touch
    // and a key through the router and compares both logs with `expectedOrder`. The seed fixes the
    // sequence of random numbers, so adding or moving a `pick` changes the tree that a seed stands
    // for.
    void buildAndCompare(unsigned seed) {
        std::mt19937 random(seed);
        auto pick = [&random](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        // `inScene` holds the nodes that may become parents, `candidates` those that may carry a
        // listener. The detached pair, the stencil and the clip join the second list alone.
        std::vector<Node*> inScene{mScene};
        std::vector<Node*> candidates{mScene};
        const int count = pick(1, 60);
        for (int i = 0; i < count; ++i) {
            Node* node = Node::create();
            inScene[static_cast<size_t>(pick(0, static_cast<int>(inScene.size()) - 1))]->addChild(
                node, pick(-2, 2));
            inScene.push_back(node);
            candidates.push_back(node);
        }
        Node* detached = Node::create();
        // Nothing in the scene owns this node, so it is retained to survive the steps. `TearDown`
        // releases it through `mKeep`.
        detached->retain();
        detached->addChild(Node::create(), 1);
        mKeep.push_back(detached);
        candidates.push_back(detached);
        candidates.push_back(detached->getChildren()[0]);
        Node* stencil = Node::create();
        StencilClip* clip = StencilClip::create(stencil);
        inScene[static_cast<size_t>(pick(0, static_cast<int>(inScene.size()) - 1))]->addChild(
            clip, pick(-1, 1));
        // The walk over children does not find the stencil, so the expected order leaves out
        // listeners attached to it.
        candidates.push_back(stencil);
        candidates.push_back(clip);

        const int listeners = pick(1, 25);
        for (int i = 0; i < listeners; ++i) {
            // About one listener in six gets a fixed priority. Of them all, roughly one in eight
            // starts disabled.
            const bool fixed = pick(0, 5) == 0;
            Node* node = fixed ? nullptr
                               : candidates[static_cast<size_t>(
                                     pick(0, static_cast<int>(candidates.size()) - 1))];
            addHeard(node, pick(-3, 3), pick(0, 7) != 0);
        }
        step(); // everything is sorted once

        // Starts at 1 to leave the scene itself alone. Four of the ten outcomes change something,
        // so about six nodes in ten stay as they were.
        for (size_t i = 1; i < inScene.size(); ++i) {
            switch (pick(0, 9)) {
            case 0:
                inScene[i]->setLocalZOrder(pick(-2, 2));
                break;
            case 1:
                // Hiding does not silence a listener: `expectedOrder` does not look at visibility.
                inScene[i]->setVisible(false);
                break;
            case 2:
                inScene[i]->pause();
                break;
            case 3:
                // The new node carries no listener, but it shifts the drawing positions of the
                // nodes after it.
                inScene[i]->addChild(Node::create(), pick(-2, 2));
                break;
            default:
                break;
            }
        }

        router().queueTouch(TouchPhase::Began, Vec2(10, 10));
        router().queueKey(KEY_BACK, false);
        step();
        // The expected order must be computed after the step. Its walk sorts the children, and
        // doing that earlier would finish the pending reorders on the router's behalf.
        EXPECT_EQ(mTouchLog, expectedOrder(true));
        EXPECT_EQ(mKeyLog, expectedOrder(false));
    }

    // Registers one touch and one key listener under the same id, so a single record in `mHeard`
    // describes both. The callbacks only log and decline.
    void addHeard(Node* node, int priority, bool enabled) {
        const size_t id = mHeard.size();
        mHeard.push_back({node, priority, enabled});
        TouchListener* touch = TouchListener::create();
        touch->setEnabled(enabled);
        touch->onTouchBegan = [this, id](Touch*, InputEvent*) {
            mTouchLog.push_back(id);
            return false;
        };
        KeyListener* key = KeyListener::create();
        key->setEnabled(enabled);
        key->onKeyReleased = [this, id](int, InputEvent*) { mKeyLog.push_back(id); };
        if (node) {
            router().addTouchListener(touch, node);
            router().addKeyListener(key, node);
        } else {
            // The key listener stays unregistered here, and `expectedOrder(false)` skips these
            // records to match.
            router().addTouchListenerWithFixedPriority(touch, priority);
        }
    }

    // Works out the ids that should be heard, from the walk and the records alone. Ranking comes
    // first, and those that cannot hear are dropped afterwards.
    std::vector<size_t> expectedOrder(bool touches) {
        std::unordered_map<const Node*, size_t> drawOrder;
        collectDrawOrder(mScene, drawOrder);
        struct Ranked {
            size_t id;
            int band;
            long long key;
        };
        std::vector<Ranked> ranked;
        for (size_t id = 0; id < mHeard.size(); ++id) {
            const Heard& h = mHeard[id];
            if (!h.node) {
                if (touches) {
                    // Band 0 is for negative priorities, 1 for nodes and 2 for the remaining
                    // priorities, zero included. Within a band the smaller key goes first.
                    // Priority -2, nodes at positions 5 and 3, and priority 1 become (0, -2), (1,
                    // -5), (1, -3) and (2, 1), already in hearing order.
                    ranked.push_back({id, h.priority < 0 ? 0 : 2, h.priority});
                }
                continue;
            }
            auto it = drawOrder.find(h.node);
            // A node the walk did not reach, such as a detached one or a stencil, gets no rank.
            if (it != drawOrder.end()) {
                ranked.push_back({id, 1, -static_cast<long long>(it->second)});
            }
        }
        // The sort must be stable: listeners on one node or with equal priority have equal keys
        // and are expected in the order of registration.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            return a.band != b.band ? a.band < b.band : a.key < b.key;
        });
        std::vector<size_t> heard;
        for (const Ranked& r : ranked) {
            const Heard& h = mHeard[r.id];
            // A fixed priority has no node that could be paused or stopped, so being enabled is
            // enough for it.
            if (h.enabled && (!h.node || (h.node->isRunning() && !h.node->isPaused()))) {
                heard.push_back(r.id);
            }
        }
        return heard;
    }

    // A fresh stage and scene for the next tree.
    void restart() {
        // Tearing down comes first because it releases the kept nodes while their stage still
        // exists. The records are cleared since their node pointers belong to the old scene.
        TearDown();
        SetUp();
        mHeard.clear();
        mTouchLog.clear();
        mKeyLog.clear();
    }

    // Runs after each tree and once more when the test ends. Clearing `mKeep` keeps the second run
    // from releasing the same nodes again.
    void TearDown() override {
        for (Node* node : mKeep) {
            node->release();
        }
        mKeep.clear();
        InputRouterTest::TearDown();
    }

    std::vector<Heard> mHeard;
    std::vector<size_t> mTouchLog;
    std::vector<size_t> mKeyLog;
    std::vector<Node*> mKeep;
};

TEST_F(InputRouterRandomTreeTest, RankingMatchesADrawingOrderWalkOfTheWholeTree) {
    // Stops at the first failing seed, so the trace names the one to replay.
    for (unsigned seed = 1; seed <= 400 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        buildAndCompare(seed);
        restart();
    }
}

} // namespace
