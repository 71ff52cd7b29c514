/*
 * Plays a dialog's life on a stage, frame by frame: show, slide in, keys and touches, slide out,
 * removal. The fixture puts a listening screen layer below the dialog, and its callbacks and
 * listeners append to one shared list, so comparing that list checks what was heard and in which
 * order. Time passes through step, in frames of 1/60 s, and queued input is answered in such a
 * frame. Frame counts therefore stand for durations: 48 frames are the 0.8 s slide in, 15 the
 * slide out.
 */
#include "app/Popup.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh stage with a running scene, a layer below the dialogs that listens to keys and
// touches as a screen does, and a record of what every callback heard.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();

        mScreen = Layer::create();
        mScene->addChild(mScreen, 0);
        InputRouter& router = input();
        mScreenKeys = KeyListener::create();
        mScreenKeys->onKeyReleased = [this](int key, InputEvent*) {
            mEvents.push_back("screen key " + std::to_string(key));
        };
        router.addKeyListener(mScreenKeys.get(), mScreen);
        mScreenTouches = TouchListener::create();
        mScreenTouches->onTouchBegan = [this](Touch*, InputEvent*) {
            mEvents.push_back("screen touch");
            return true;
        };
        router.addTouchListener(mScreenTouches.get(), mScreen);

        mPopup = Popup::create(true, Color4B(0, 0, 0, 180));
        mPopup->setShowCallback([this] { mEvents.push_back("show"); });
        mPopup->setCloseCallback([this] { mEvents.push_back("close"); });
        mPopup->setBackKeyCallback([this] { mEvents.push_back("back"); });
    }

    void TearDown() override {
        mPopup.reset();
        Stage::getInstance().reset();
    }

    static InputRouter& input() { return Stage::getInstance().getInputRouter(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    // Press and release go into the same frame. The screen listens to releases only, so one call
    // adds at most one "screen key" entry.
    void releaseKey(int key) {
        input().queueKey(key, true);
        input().queueKey(key, false);
        step();
    }

    void tap(const Vec2& point) {
        input().queueTouch(TouchPhase::Began, point);
        input().queueTouch(TouchPhase::Ended, point);
        step();
    }

    // Shows the dialog the way the game does and lets the slide-in finish.
    void showAndLand() {
        mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
        // Sixty frames run past the 48 of the slide; clearing the list then drops the "show"
        // entry, so a test sees only what follows the landing.
        step(60);
        mEvents.clear();
    }

    // The scene and the layer are borrowed pointers: the stage holds the scene, and the scene
    // holds the layer.
    Scene* mScene = nullptr;
    Layer* mScreen = nullptr;
    RefPtr<KeyListener> mScreenKeys;
    RefPtr<TouchListener> mScreenTouches;
    // A counted reference, because the dialog leaves its parent when it closes and several tests
    // show the same one again.
    RefPtr<Popup> mPopup;
    std::vector<std::string> mEvents;
};

using Events = std::vector<std::string>;

TEST_F(PopupTest, ShowsAtZ23AboveTheScreenAndSlidesDownIn08Seconds) {
    mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    EXPECT_EQ(mPopup->getParent(), mScene);
    EXPECT_EQ(mPopup->getLocalZOrder(), 23);
    EXPECT_EQ(mPopup->getPosition(), Vec2(0.0f, 1280.0f));
    EXPECT_TRUE(mPopup->isShown());

    // 47 frames are 0.783 s, just short of the slide; the 48th reaches 0.8 s and must both land
    // the dialog and call back. The 30 frames after that prove the callback comes once.
    step(47);
    EXPECT_TRUE(mEvents.empty());
    step(1);
    EXPECT_EQ(mEvents, Events{"show"});
    EXPECT_NEAR(mPopup->getPositionX(), 0.0f, 1e-3f);
    EXPECT_NEAR(mPopup->getPositionY(), 0.0f, 1e-3f);
    step(30);
    EXPECT_EQ(mEvents, Events{"show"});
}

TEST_F(PopupTest, ADelayedShowWaitsOneSecondFirst) {
    mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, true);
    // One frame short of the delay the dialog has not moved. 59 + 48 = 107 frames are still one
    // short of the 60 + 48 that the delay and the slide take together.
    step(59);
    EXPECT_EQ(mPopup->getPositionY(), 1280.0f);
    step(48);
    EXPECT_TRUE(mEvents.empty());
    step(1);
    EXPECT_EQ(mEvents, Events{"show"});
}

TEST_F(PopupTest, TheMaskCoversTheScreenWhereverTheDialogSlides) {
    mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    ColorLayer* mask = mPopup->getMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getLocalZOrder(), -10000);
    EXPECT_TRUE(mask->isVisible());
    // Samples the slide at seven points, from frame 0 with the dialog 1280 above its place to
    // frame 48 at rest. A mask of screen size that only travelled along would leave the screen
    // bare at the start.
    for (int frame = 0; frame <= 48; frame += 8) {
        const Vec2 low = mask->convertToWorldSpace(Vec2(0.0f, 0.0f));
        const Vec2 high = mask->convertToWorldSpace(Vec2(720.0f, 1280.0f));
        EXPECT_LE(low.x, 0.0f);
        EXPECT_LE(low.y, 0.0f);
        EXPECT_GE(high.x, 720.0f);
        EXPECT_GE(high.y, 1280.0f);
        step(8);
    }
    RefPtr<Popup> hidden = Popup::create(false, Color4B(0, 0, 0, 0));
    EXPECT_FALSE(hidden->getMask()->isVisible());
}

TEST_F(PopupTest, ClosingSlidesUpThenLeavesAndCallsOnlyTheCloseCallback) {
    showAndLand();
    mPopup->close(nullptr);
    // The dialog counts as closed from the call on, although it stays in the scene for the 15
    // frames of the slide up; the callback waits for its removal.
    EXPECT_FALSE(mPopup->isShown());
    step(14);
    EXPECT_EQ(mPopup->getParent(), mScene);
    EXPECT_TRUE(mEvents.empty());
    step(1);
    EXPECT_EQ(mPopup->getParent(), nullptr);
    EXPECT_EQ(mEvents, Events{"close"});
    EXPECT_FALSE(mPopup->isClosedByBackKey());

    // Gone, the dialog no longer takes keys or touches.
    releaseKey(KEY_BACK);
    tap(Vec2(360.0f, 640.0f));
    EXPECT_EQ(mEvents, (Events{"close", "screen key 6", "screen touch"}));
}

TEST_F(PopupTest, KeysAreConsumedAndOnlyBackAndBackspaceClose) {
    const struct {
        int key;
        bool closes;
    } cases[] = {
        {KEY_BACK, true}, {KEY_BACKSPACE, true}, {KEY_0, false}, {KEY_2, false}, {42, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        showAndLand();
        releaseKey(c.key);
        step(20);
        if (c.closes) {
            EXPECT_EQ(mEvents, (Events{"close", "back"}));
            EXPECT_EQ(mPopup->getParent(), nullptr);
            EXPECT_TRUE(mPopup->isClosedByBackKey());
        } else {
            EXPECT_TRUE(mEvents.empty());
            EXPECT_TRUE(mPopup->isShown());
            // A key that does not close leaves the dialog up, and a show on a shown dialog is
            // ignored, so it is closed by hand to start the next case from a hidden one.
            mPopup->close(nullptr);
            step(20);
        }
        mEvents.clear();
    }
}

// The second press falls into the slide out, where the dialog still takes it: neither a second
// "back" nor a screen key is recorded. The 70 frames run well past frame 48, where the slide in
// would have landed.
TEST_F(PopupTest, TheBackKeyWorksDuringTheSlideInAndPressingItAgainChangesNothing) {
    mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    step(10);
    releaseKey(KEY_BACK);
    releaseKey(KEY_BACK);
    step(70);
    releaseKey(KEY_BACK);
    // The slide-in was stopped, so no show callback comes after the close began; the
    // last press reaches the screen because the dialog is gone.
    EXPECT_EQ(mEvents, (Events{"close", "back", "screen key 6"}));
}

TEST_F(PopupTest, AShowResetsTheBackKeyFlagAndListensOnlyOnce) {
    showAndLand();
    releaseKey(KEY_BACK);
    step(20);
    ASSERT_TRUE(mPopup->isClosedByBackKey());

    showAndLand();
    EXPECT_FALSE(mPopup->isClosedByBackKey());
    mPopup->close(nullptr);
    step(20);
    EXPECT_EQ(mEvents, Events{"close"});

    // A third round with the same dialog: had each show left another key listener behind, one
    // press could be answered more than once.
    mEvents.clear();
    showAndLand();
    releaseKey(KEY_BACK);
    step(20);
    EXPECT_EQ(mEvents, (Events{"close", "back"}));
}

// The first tap finds no content and must end at the dialog. The second goes to the button, a
// child of the dialog, and must not reach the screen either.
TEST_F(PopupTest, TouchesStopAtTheDialogButItsContentStillHearsThem) {
    showAndLand();
    tap(Vec2(100.0f, 100.0f));
    EXPECT_TRUE(mEvents.empty());

    Node* button = Node::create();
    mPopup->addChild(button);
    RefPtr<TouchListener> buttonTouches = TouchListener::create();
    buttonTouches->setSwallowTouches(true);
    buttonTouches->onTouchBegan = [this](Touch*, InputEvent*) {
        mEvents.push_back("button touch");
        return true;
    };
    input().addTouchListener(buttonTouches.get(), button);
    tap(Vec2(100.0f, 100.0f));
    EXPECT_EQ(mEvents, Events{"button touch"});
}

// The dialog hangs from the scene and not from the paused layer, so the pause must not silence its
// key listener.
TEST_F(PopupTest, ADialogOverAPausedScreenStillClosesOnTheBackKey) {
    mScreen->pause();
    showAndLand();
    releaseKey(KEY_BACK);
    step(20);
    EXPECT_EQ(mEvents, (Events{"close", "back"}));
}

TEST_F(PopupTest, ShowWithoutParentOrTwiceIsIgnoredAndCloseOfAHiddenDialogToo) {
    std::vector<std::string> warnings;
    LogSink previous = setLogSink([&](LogLevel level, const std::string&, const std::string& text) {
        if (level == LogLevel::Warning) {
            warnings.push_back(text);
        }
    });
    mPopup->close(nullptr);
    mPopup->show(nullptr, 23, nullptr, false);
    EXPECT_EQ(mPopup->getParent(), nullptr);
    showAndLand();
    // The second show names another parent and another z order; the dialog must stay with its
    // first parent and at rest.
    mPopup->show(mScreen, 5, nullptr, false);
    step(60);
    // The sink writes into a local vector, so the previous one goes back before that vector is
    // gone.
    setLogSink(previous);

    EXPECT_EQ(mPopup->getParent(), mScene);
    EXPECT_EQ(mPopup->getPositionY(), 0.0f);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(warnings.size(), 2u);
}

// No RefPtr holds this dialog: once shown, it lives by its place in the scene. The pointer is not
// used again after the frames in which it closes.
TEST_F(PopupTest, TheCloseCallbackMayDropTheLastReference) {
    Popup* popup = Popup::create(false, Color4B(0, 0, 0, 0));
    bool closed = false;
    popup->setCloseCallback([&closed] { closed = true; });
    popup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    step(60);
    popup->close(nullptr);
    step(20);
    EXPECT_TRUE(closed);
}

} // namespace

TEST_F(PopupTest, ADialogIsNamedByTheStemOfItsLayoutFile) {
    Files& files = Files::getInstance();
    const std::string previousRoot = files.getResourceRoot();
    files.setResourceRoot(TAVRONA_TEST_DATA);
    Node* root = mPopup->loadLayout("layout/kinds.csb");
    // Restored before the first ASSERT, which would leave the test early and hand the changed root
    // on to later tests.
    files.setResourceRoot(previousRoot);
    LayoutLoader::clearCache();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), mPopup.get());
    EXPECT_GT(root->getChildrenCount(), 0u);
    EXPECT_EQ(mPopup->getLayoutName(), "kinds");

    // The stem loses the directories and the last extension only, so "Chapter.v2.csb" keeps its
    // ".v2". A dot that opens the name starts no extension, and ".hidden" stays whole.
    const struct {
        const char* file;
        const char* stem;
    } cases[] = {
        {"dialog/GameWinDlg.csb", "GameWinDlg"},
        {"GameWinDlg.csb", "GameWinDlg"},
        {"dialog/map/Chapter.v2.csb", "Chapter.v2"},
        {"dialog/NoExtension", "NoExtension"},
        {"dialog/.hidden", ".hidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Popup::layoutStem(c.file), c.stem) << c.file;
    }
}

TEST_F(PopupTest, ItSlidesFromShowToLandingAndFromCloseToLeaving) {
    EXPECT_FALSE(mPopup->isSliding());
    mPopup->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, true);
    // The delay before a delayed slide counts too: the dialog is not there yet.
    step(59);
    EXPECT_TRUE(mPopup->isSliding());
    // 59 + 49 = 108 frames, the 60 of the delay and the 48 of the slide.
    step(49);
    EXPECT_FALSE(mPopup->isSliding());
    mPopup->close(nullptr);
    step(14);
    EXPECT_TRUE(mPopup->isSliding());
    step(1);
    EXPECT_FALSE(mPopup->isSliding());
    EXPECT_EQ(mPopup->getParent(), nullptr);
}
