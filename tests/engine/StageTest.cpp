/*
 * Checks the order in which the stage does its work within a frame and over scene changes, and how
 * it converts points between frame and design space. Probes write a word into a shared log
 * whenever the engine calls them, and a test clears the log, steps a known number of frames and
 * compares the whole sequence. Scene changes are requested first and take effect in a later step,
 * so each expectation depends on the exact frame count. At 60 frames a second, a fade of 0.5 s
 * takes 30 of them.
 */
#include "StageFixture.h"
#include "engine/action/Action.h"
#include "engine/core/ReleasePool.h"
#include "engine/event/InputRouter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A scene that logs its lifecycle under its name.
class LoggingScene : public Scene {
public:
    // The log is stored as a bare pointer and must be set before the scene enters, because the
    // hooks below write to it without a check.
    static LoggingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* scene = createAutoreleased<LoggingScene>();
        scene->setName(name);
        scene->mLog = log;
        return scene;
    }
    void onEnter() override {
        mLog->push_back(mName + " enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        mLog->push_back(mName + " finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        mLog->push_back(mName + " exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        // The base class runs first here, unlike in the other hooks, so the entry is written once
        // the scene's own exit is done.
        Scene::onExit();
        mLog->push_back(mName + " exit");
    }
    std::vector<std::string>* mLog = nullptr;
};

// Logs the frame step it runs in.
class StepProbe : public ActionInterval {
public:
    static StepProbe* create(std::vector<std::string>* log) {
        auto* probe = createAutoreleased<StepProbe>();
        probe->mLog = log;
        return probe;
    }
    // Ten seconds is far longer than the few frames the test runs, so the action is still going
    // when the log is compared.
    bool init() { return initWithDuration(10.0f); }
    void update(float) override { mLog->push_back("action"); }
    // A clone writes to the same log as the original.
    StepProbe* clone() const override { return create(mLog); }
    StepProbe* reverse() const override { return nullptr; }
    std::vector<std::string>* mLog = nullptr;
};

class DrawProbe : public Node {
public:
    void draw(Renderer&, const AffineTransform&) override { mLog->push_back("draw"); }
    std::vector<std::string>* mLog = nullptr;
};

class StageTest : public StageFixture {
protected:
    Stage& stage() { return Stage::getInstance(); }
    // The teardown resets the stage while this member still exists, so scenes that exit at that
    // point can log to it.
    std::vector<std::string> mLog;
};

TEST_F(StageTest, FrameRunsQueueTickerActionsInputDrawThenDrainsThePool) {
    auto* probe = new DrawProbe();
    probe->autorelease();
    probe->mLog = &mLog;
    mScene->addChild(probe);
    probe->runAction(StepProbe::create(&mLog));
    // An interval of 0 makes the timer fire on each frame.
    probe->schedule([this](float) { mLog.push_back("timer"); }, 0.0f, "t");
    probe->scheduleUpdateWithPriority(0);
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch*, InputEvent*) {
        mLog.push_back("input");
        // Declines the touch, so the listener does not go on to follow it.
        return false;
    };
    stage().getInputRouter().addTouchListener(listener, probe);
    step(); // the first steps of the new action and timer
    mLog.clear();

    // The queued call and the touch are both added before the step, so their places in the log
    // come from the stage's order and not from the order of these lines.
    stage().getTicker().runOnMainThread([this] { mLog.push_back("queue"); });
    stage().getInputRouter().queueTouch(TouchPhase::Began, Vec2(1, 1));
    Node* temporary = Node::create();
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"queue", "timer", "action", "input", "draw"}));
    // The pool was the node's sole owner, so the node is gone by now and the pointer must not be
    // dereferenced.
    EXPECT_FALSE(ReleasePool::getInstance().contains(temporary));
}

TEST_F(StageTest, ReplaceWithoutTransitionExitsOldBeforeEnteringNew) {
    stage().replaceScene(LoggingScene::create("a", &mLog));
    EXPECT_TRUE(mLog.empty()); // takes effect at the next frame
    step();
    // Drops the entries of a's own arrival, which leaves just the exchange with b.
    mLog.clear();
    stage().replaceScene(LoggingScene::create("b", &mLog));
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"a exitStart", "a exit", "b enter", "b finish"}));
    EXPECT_EQ(stage().getRunningScene()->getName(), "b");
}

TEST_F(StageTest, FadeTransitionRunsTheLifecycleInTheOrderGamesRelyOn) {
    stage().replaceScene(LoggingScene::create("a", &mLog));
    step();
    mLog.clear();
    // The bare pointer stays valid through the steps below because the transition, and later the
    // stage, keeps the scene alive.
    Scene* b = LoggingScene::create("b", &mLog);
    stage().replaceScene(FadeTransition::create(0.5f, b, Color3B::WHITE));
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"a exitStart", "b enter"}));
    EXPECT_TRUE(stage().isInTransition());

    // 0.5 s is 30 frames; the hand-over happens at the start of the frame after.
    step(28);
    EXPECT_EQ(mLog.size(), 2u);
    // This is frame 30 after the request (1 + 28 + 1): the fade has run its full time and the old
    // scene exits.
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"a exitStart", "b enter", "a exit"}));
    // One frame later b becomes the running scene itself, and only then hears that the transition
    // is over.
    step();
    EXPECT_EQ(mLog, (std::vector<std::string>{"a exitStart", "b enter", "a exit", "b finish"}));
    EXPECT_EQ(stage().getRunningScene(), b);
    EXPECT_FALSE(stage().isInTransition());
}

TEST_F(StageTest, FadeOverlayRisesToFullThenFalls) {
    auto* fade = FadeTransition::create(1.0f, Scene::create(), Color3B::BLACK);
    stage().replaceScene(fade);
    step(); // enters; first update adds one frame
    EXPECT_LT(fade->getOverlayOpacity(), 20);
    // Frame 30 of 60. The overlay climbs over the first half and falls over the second, so frames
    // 1 and 59 are both about 1/30 of 255, or 8.5, under the limit of 20.
    step(29); // halfway: the screen is the fade colour
    EXPECT_EQ(fade->getOverlayOpacity(), 255);
    step(29);
    EXPECT_LT(fade->getOverlayOpacity(), 20);
    // The overlay is a coloured quad covering the design space.
    const auto& commands = stage().getRenderer().getCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().type, RenderCommandType::ColoredQuad);
    // Corner 3 is the top-right one, so it equals the design size.
    EXPECT_EQ(commands.back().corners[3], Vec2(720, 1280));
}

TEST_F(StageTest, ReplacingARunningTransitionExitsBothItsScenes) {
    stage().replaceScene(LoggingScene::create("a", &mLog));
    step();
    stage().replaceScene(FadeTransition::create(1.0f, LoggingScene::create("b", &mLog)));
    // Five of the 60 frames put the test in the middle of the fade: a has not exited yet and b has
    // entered but not finished.
    step(5);
    mLog.clear();
    stage().replaceScene(LoggingScene::create("c", &mLog));
    step();
    // Both scenes get their exit before c enters, and b has no finish entry because its transition
    // was cut short.
    EXPECT_EQ(mLog, (std::vector<std::string>{"a exit", "b exit", "c enter", "c finish"}));
}

TEST_F(StageTest, StoppedAnimationRunsNoFrames) {
    const uint64_t before = stage().getFrameCount();
    stage().stopAnimation();
    // Calls to drawFrame while the animation is stopped must not advance the frame count, nor be
    // caught up on after the restart.
    step(10);
    EXPECT_EQ(stage().getFrameCount(), before);
    stage().startAnimation();
    step(10);
    EXPECT_EQ(stage().getFrameCount(), before + 10);
}

struct ConversionCase {
    const char* name;
    Size frame;
    Vec2 framePoint;  // pixels, y down
    Vec2 designPoint; // design points, y up
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.name;
}

class StageConversionTest : public StageFixture,
                            public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(StageConversionTest, ExactFitMapsTheWholeFrameOntoTheDesign) {
    const ConversionCase& c = GetParam();
    Stage& s = Stage::getInstance();
    // The conversions scale by design size over frame size, so the frame must be set first.
    s.setFrameSize(c.frame);
    const Vec2 gl = s.convertToGL(c.framePoint);
    EXPECT_NEAR(gl.x, c.designPoint.x, 1e-3f);
    EXPECT_NEAR(gl.y, c.designPoint.y, 1e-3f);
    const Vec2 ui = s.convertToUI(c.designPoint);
    EXPECT_NEAR(ui.x, c.framePoint.x, 1e-3f);
    EXPECT_NEAR(ui.y, c.framePoint.y, 1e-3f);
    // Puts back the size that BadGeometryIsIgnored expects to find.
    s.setFrameSize(Size(720, 1280));
}

// In the stretched case x is 540 / 1080 * 720 = 360, and y is turned over as well as scaled: (1 -
// 234 / 2340) * 1280 = 1152. The case names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageConversionTest,
    ::testing::Values(ConversionCase{"sameSizeTopLeft", {720, 1280}, {0, 0}, {0, 1280}},
                      ConversionCase{"sameSizeBottomRight", {720, 1280}, {720, 1280}, {720, 0}},
                      ConversionCase{"halfSizeCentre", {360, 640}, {180, 320}, {360, 640}},
                      // A wider phone stretches x and y by different factors.
                      ConversionCase{"stretched", {1080, 2340}, {540, 234}, {360, 1152}}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) { return param.param.name; });

// One side that is zero or negative is enough to refuse the whole size, and a refused call leaves
// the earlier value in place. The same holds for a frame interval of 0.
TEST_F(StageTest, BadGeometryIsIgnored) {
    stage().setFrameSize(Size(0, 100));
    stage().setDesignResolutionSize(-1, 5);
    stage().setAnimationInterval(0.0f);
    EXPECT_EQ(stage().getFrameSize(), Size(720, 1280));
    EXPECT_EQ(stage().getDesignSize(), Size(720, 1280));
    EXPECT_FLOAT_EQ(stage().getAnimationInterval(), 1.0f / 60.0f);
}

} // namespace
