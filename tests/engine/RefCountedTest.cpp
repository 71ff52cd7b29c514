/*
 * Checks when reference-counted objects are deleted, by keeping static counts of live instances. A
 * created object starts with one reference that belongs to the release pool, so draining the pool
 * deletes it unless a retain, a parent or a RefPtr has taken a reference first. The tests
 * therefore create, take hold, drain and then compare the count. The pool is a singleton shared
 * between tests, so the fixture drains it before and after each one.
 */
#include "engine/core/RefCounted.h"

#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so a test can see exactly when the engine deletes one.
class Probe : public Node {
public:
    static int _alive;
    static Probe* create() { return createAutoreleased<Probe>(); }
    Probe() { ++_alive; }

protected:
    ~Probe() override { --_alive; }
};
int Probe::_alive = 0;

class FailingInit : public Node {
public:
    static int _alive;
    FailingInit() { ++_alive; }
    bool init() override { return false; }

protected:
    ~FailingInit() override { --_alive; }
};
int FailingInit::_alive = 0;

class RefCountedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drain before zeroing the count: a probe left in the pool would otherwise die later and
        // pull the fresh count below zero.
        ReleasePool::getInstance().drain();
        Probe::_alive = 0;
    }
    void TearDown() override { ReleasePool::getInstance().drain(); }
};

TEST_F(RefCountedTest, CreatedObjectLivesUntilThePoolDrains) {
    Probe* probe = Probe::create();
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_TRUE(ReleasePool::getInstance().contains(probe));
    ReleasePool::getInstance().drain();
    EXPECT_EQ(Probe::_alive, 0);
}

TEST_F(RefCountedTest, RetainedObjectSurvivesTheDrainAndDiesOnLastRelease) {
    Probe* probe = Probe::create();
    probe->retain();
    ReleasePool::getInstance().drain();
    EXPECT_EQ(Probe::_alive, 1);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_EQ(Probe::_alive, 0);
}

TEST_F(RefCountedTest, ParentOwnsChildrenAndFreesThemWithItself) {
    Probe* parent = Probe::create();
    parent->retain();
    for (int i = 0; i < 3; ++i) {
        parent->addChild(Probe::create());
    }
    ReleasePool::getInstance().drain();
    // The parent lives by the retain above and each child by its parent's reference: 1 + 3 = 4.
    EXPECT_EQ(Probe::_alive, 4);
    parent->release();
    EXPECT_EQ(Probe::_alive, 0);
}

TEST_F(RefCountedTest, RemovedChildIsFreedAtOnceWhenNothingElseHoldsIt) {
    Probe* parent = Probe::create();
    parent->retain();
    Probe* child = Probe::create();
    parent->addChild(child);
    // After this the parent's reference is the child's last one, so the removal below deletes it.
    ReleasePool::getInstance().drain();
    child->removeFromParent();
    EXPECT_EQ(Probe::_alive, 1);
    parent->release();
}

TEST_F(RefCountedTest, AutoreleasingTwiceReleasesTwice) {
    Probe* probe = Probe::create();
    probe->retain();
    // The count is 2, from create and retain, and the pool now lists the probe twice, so a single
    // drain takes it to 0.
    probe->autorelease();
    ReleasePool::getInstance().drain();
    EXPECT_EQ(Probe::_alive, 0);
}

TEST_F(RefCountedTest, FailedInitGivesNullAndFreesTheObject) {
    // The fixture resets Probe's count alone, so this one is reset here.
    FailingInit::_alive = 0;
    EXPECT_EQ(createAutoreleased<FailingInit>(), nullptr);
    EXPECT_EQ(FailingInit::_alive, 0);
    EXPECT_EQ(ReleasePool::getInstance().size(), 0u);
}

TEST_F(RefCountedTest, RefPtrHoldsOneReferenceThroughCopiesAndMoves) {
    RefPtr<Probe> a(Probe::create());
    ReleasePool::getInstance().drain();
    ASSERT_EQ(Probe::_alive, 1);
    {
        RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        RefPtr<Probe> c = std::move(b);
        // A move hands the reference over instead of adding one: a and c hold the probe, b is
        // empty.
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a = a; // self-assignment must not drop the last reference
    EXPECT_EQ(Probe::_alive, 1);
    a.reset();
    EXPECT_EQ(Probe::_alive, 0);
}

TEST_F(RefCountedTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    // A destructor that creates a node: the new node must not be freed mid-drain.
    class Spawner : public Node {
    public:
        // Points at a local of the test and must be set before the object dies, because the
        // destructor writes through it.
        Node** mMade = nullptr;

    protected:
        ~Spawner() override { *mMade = Probe::create(); }
    };
    Node* made = nullptr;
    auto* spawner = new Spawner();
    spawner->mMade = &made;
    spawner->autorelease();
    ReleasePool::getInstance().drain();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Probe::_alive, 1);
    EXPECT_TRUE(ReleasePool::getInstance().contains(made));
    ReleasePool::getInstance().drain();
    EXPECT_EQ(Probe::_alive, 0);
}

} // namespace
