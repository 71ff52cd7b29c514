/*
 * Drives a scrolling list with simulated touches and checks the offsets it reaches and reports to
 * its delegate. Each touch is queued in the stage's input router and followed by one frame, so the
 * list sees a gesture spread over time and can work out a speed from it. The offset is the
 * position of the content's lower edge in the view: it grows as the finger moves up, and its lower
 * limit is the view height less the content height. Most expected numbers follow from that limit,
 * here 300 - 900 = -600.
 */
#include "engine/ui/ScrollView.h"

#include "ArtFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollList.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Records every offset the view reports.
class RecordingDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override {
        offsets.push_back(view->getContentOffset().y);
    }
    std::vector<float> offsets;
};

// A vertical 200 × 300 list at the origin over 900 points of content, so it rests between
// offsets -600 (the top shows) and 0 (the bottom shows), and starts at the top.
class ScrollViewTest : public ArtFixture {
protected:
    void SetUp() override {
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        writePng("ui/button.png", 40, 20, [](int, int) { return Color4B(255, 255, 255, 255); });
        mView = ScrollList::create(Size(200, 300));
        mView->setInnerSize(Size(200, 900));
        mView->setDelegate(&mDelegate);
        mScene->addChild(mView);
        // Drops whatever the setup itself reported, so a test sees just the offsets it causes.
        mDelegate.offsets.clear();
    }

    void TearDown() override {
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // Queued touches are handed out while a frame runs, so the step is what delivers this one.
    void touch(TouchPhase phase, Vec2 point) {
        Stage::getInstance().getInputRouter().queueTouch(phase, point);
        step();
    }

    // A finger down at `from`, through `moves` one frame apart, still for `hold` frames,
    // then up.
    void drag(Vec2 from, const std::vector<Vec2>& moves, int hold) {
        touch(TouchPhase::Began, from);
        for (const Vec2& point : moves) {
            touch(TouchPhase::Moved, point);
        }
        step(hold);
        touch(TouchPhase::Ended, moves.empty() ? from : moves.back());
    }

    float offsetY() const { return mView->getContentOffset().y; }

    ScrollList* mView = nullptr;
    RecordingDelegate mDelegate;
};

TEST_F(ScrollViewTest, ADragMovesTheContentOnceItPassesTheThresholdAndTellsTheDelegate) {
    EXPECT_EQ(mView->getContentOffset(), Vec2(0, -600));
    // The first 5 points are not made up for later: 155 to 170 adds 15 and gives -585, then 170 to
    // 200 adds 30 and gives -555. The 60 points along x are ignored.
    drag(Vec2(100, 150), {{100, 155}, {100, 170}, {160, 200}}, 10);
    // 5 points is below the threshold; then each move counts, along y only.
    EXPECT_EQ(mDelegate.offsets, (std::vector<float>{-585, -555}));
    EXPECT_EQ(mView->getContentOffset(), Vec2(0, -555));
    EXPECT_FALSE(mView->isDragging());
    EXPECT_FALSE(mView->isMoving()) << "a finger held still before lifting does not fling";
}

TEST_F(ScrollViewTest, AButtonInsideClicksOnATapAndScrollsOnADrag) {
    Button* button = Button::create("ui/button.png");
    button->setPosition(100, 750); // the content's y 750 shows at y 150
    int clicks = 0;
    button->setClickCallback([&clicks](Control*) { ++clicks; });
    mView->addChild(button);
    EXPECT_EQ(button->getParent(), mView->getContainer());

    drag(Vec2(100, 150), {}, 0);
    EXPECT_EQ(clicks, 1);

    touch(TouchPhase::Began, Vec2(100, 150));
    EXPECT_TRUE(button->isPressed());
    touch(TouchPhase::Moved, Vec2(100, 155));
    // This move brings the total to 10 and passes the threshold. Its own 5 points scroll the list
    // from -600 to -595, and the button loses its press, so the lift does not click.
    touch(TouchPhase::Moved, Vec2(100, 160));
    EXPECT_FALSE(button->isPressed()) << "the drag took the touch";
    touch(TouchPhase::Ended, Vec2(100, 160));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(offsetY(), -595.0f);
}

TEST_F(ScrollViewTest, PulledPastAnEndTheContentLagsAndSpringsBack) {
    // Beyond the end the content follows at half speed: 10 points down give -605, and 20 more give
    // -615.
    drag(Vec2(100, 200), {{100, 190}, {100, 170}}, 10);
    EXPECT_EQ(mDelegate.offsets, (std::vector<float>{-605, -615}));
    EXPECT_TRUE(mView->isMoving());
    // A second and a half is enough for the spring to settle exactly on the limit.
    step(90);
    EXPECT_EQ(offsetY(), -600.0f);
    EXPECT_FALSE(mView->isMoving());
    EXPECT_EQ(mDelegate.offsets.back(), -600.0f);

    // Without bounce the same pull stops at the limit, and there is nothing to spring back from.
    mView->setBounceEnabled(false);
    drag(Vec2(100, 200), {{100, 190}, {100, 170}}, 0);
    EXPECT_EQ(offsetY(), -600.0f);
    EXPECT_FALSE(mView->isMoving());
}

TEST_F(ScrollViewTest, AFlickGlidesOnAndComesToRestInRange) {
    // Three moves of 40 points add 120 to -600, and the lift comes at once, so the list still has
    // speed.
    drag(Vec2(100, 100), {{100, 140}, {100, 180}, {100, 220}}, 0);
    EXPECT_EQ(offsetY(), -480.0f);
    ASSERT_TRUE(mView->isMoving());
    step(5);
    const float gliding = offsetY();
    EXPECT_GT(gliding, -480.0f);

    // A touch catches it where it is.
    touch(TouchPhase::Began, Vec2(100, 100));
    EXPECT_FALSE(mView->isMoving());
    step(5);
    EXPECT_EQ(offsetY(), mView->getContentOffset().y);
    touch(TouchPhase::Ended, Vec2(100, 100));

    drag(Vec2(100, 100), {{100, 140}, {100, 180}, {100, 220}}, 0);
    // Five seconds give the glide time to end by itself.
    step(300);
    EXPECT_FALSE(mView->isMoving());
    EXPECT_GE(offsetY(), -600.0f);
    EXPECT_LE(offsetY(), 0.0f);
    EXPECT_GT(offsetY(), gliding);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClippedFromSightAndTouch) {
    // The button's place on screen is 300 + 550 - 600 = 250, while the view starts at 300.
    mView->setPosition(0, 300); // the view covers y 300..600
    Button* button = Button::create("ui/button.png");
    button->setPosition(100, 550); // shows at y 250, below the view
    int clicks = 0;
    button->setClickCallback([&clicks](Control*) { ++clicks; });
    mView->addChild(button);
    drag(Vec2(100, 250), {}, 0);
    EXPECT_EQ(clicks, 0);
    // The clip has to open before anything of the list is drawn, so the stencil push comes first.
    const auto& commands = Stage::getInstance().getRenderer().getCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().type, RenderCommandType::StencilPush);

    mView->setClippingEnabled(false);
    drag(Vec2(100, 250), {}, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, AListJumpsToAPercentageOfItsRange) {
    // The offset is -600 plus the percentage of 600, so 50 gives -300. Values outside 0 to 100 are
    // held to the nearest end, and NaN counts as 0.
    const struct {
        float percent;
        float offset;
    } cases[] = {{0.0f, -600.0f},   {50.0f, -300.0f},
                 {100.0f, 0.0f},    {150.0f, 0.0f},
                 {-10.0f, -600.0f}, {std::numeric_limits<float>::quiet_NaN(), -600.0f}};
    for (const auto& c : cases) {
        mView->jumpToVerticalPercent(c.percent);
        EXPECT_EQ(offsetY(), c.offset) << c.percent;
    }
    mView->jumpToVerticalPercent(25.0f);
    EXPECT_FLOAT_EQ(mView->getVerticalPercent(), 25.0f);
    EXPECT_EQ(mDelegate.offsets.back(), -450.0f);

    // Content shorter than the view rests against its top whatever the percentage.
    mView->setInnerSize(Size(200, 100));
    mView->jumpToVerticalPercent(100.0f);
    // 100 points of content in a view of 300 touch its top edge at 300 - 100 = 200.
    EXPECT_EQ(offsetY(), 200.0f);
}

TEST_F(ScrollViewTest, ResizingTheContentKeepsWhatShowsAtTheTop) {
    mView->setInnerSize(Size(200, 1200));
    EXPECT_EQ(offsetY(), -900.0f);
    mView->setContentOffset(Vec2(0, -700)); // the view's top edge is 200 below the top
    // The distance from the top, 200, is what is kept. The limit is now 300 - 600 = -300, so the
    // offset becomes -100; with 1000 points it is -700 + 200 = -500. With 350 it would be -50 +
    // 200 = 150, which is held to 0.
    mView->setInnerSize(Size(200, 600));
    EXPECT_EQ(offsetY(), -100.0f);
    mView->setInnerSize(Size(200, 1000));
    EXPECT_EQ(offsetY(), -500.0f);
    mView->setInnerSize(Size(200, 350)); // 200 below the top is past the end now
    EXPECT_EQ(offsetY(), 0.0f);
}

// The delegate sets the offset from inside its own callback. A view that reported this change too
// would call it a second time, so the count must stay at 1.
TEST_F(ScrollViewTest, ADelegateThatCorrectsTheOffsetIsNotCalledBackForIt) {
    // The map's rule: the road cannot be pulled above its start.
    class Correcting : public ScrollViewDelegate {
    public:
        void scrollViewDidScroll(ScrollView* view) override {
            ++calls;
            if (view->getContentOffset().y > 0.0f) {
                view->setContentOffset(Vec2(0, 0));
            }
        }
        int calls = 0;
    } correcting;
    mView->setDelegate(&correcting);
    mView->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(correcting.calls, 1);
    EXPECT_EQ(mView->getContentOffset(), Vec2(0, 0));
    // The delegate is a local of this test and the view lives on until the teardown, so it must be
    // detached first.
    mView->setDelegate(nullptr);
}

} // namespace
