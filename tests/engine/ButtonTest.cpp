/*
 * Sends touches to a button through the stage's input router and checks its clicks, what a
 * listener underneath hears, and the quad it draws. Each touch is queued and then processed by a
 * step, so state and drawing can be examined right after it. The fixture counts clicks and touches
 * heard below separately, which tells a swallowed touch from one that was shared or let through.
 */
#include "engine/ui/Button.h"

#include "ArtFixture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 40 × 20 button centred at (100, 100) (so it covers x 80..120, y 90..110) over a
// listener that claims every touch, so swallowing shows.
class ButtonTest : public ArtFixture {
protected:
    void SetUp() override {
        // The base fixture must be set up first, since the scene and the image writer used below
        // come from it.
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        writePng("ui/button.png", 40, 20, [](int, int) { return Color4B(255, 255, 255, 255); });
        mPressedTexture = Texture::create(40, 20, std::vector<uint8_t>(40 * 20 * 4, 255));
        // No file is written under this name, so a button can find the image only through the
        // sprite frame cache.
        SpriteFrameCache::getInstance().addFrame(
            "atlas/button_down.png", SpriteFrame::create(mPressedTexture, "atlas/button_down.png"));

        Node* below = Node::create();
        // The order of -1 puts this node beneath the button, which is added later at the default
        // order and so gets each touch first.
        mScene->addChild(below, -1);
        TouchListener* listener = TouchListener::create();
        // Only the start of a touch is counted, so a whole press and release adds one.
        listener->onTouchBegan = [this](Touch*, InputEvent*) {
            ++mBelowHeard;
            return true;
        };
        Stage::getInstance().getInputRouter().addTouchListener(listener, below);

        mButton = Button::create("ui/button.png");
        mButton->setPosition(100, 100);
        mButton->setClickCallback([this](Control* sender) {
            EXPECT_EQ(sender, mButton);
            ++mClicks;
        });
        mScene->addChild(mButton);
    }

    void TearDown() override {
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // Runs a step for every phase, so Began and Ended never fall in the same one.
    void touch(TouchPhase phase, Vec2 point) {
        Stage::getInstance().getInputRouter().queueTouch(phase, point);
        step();
    }

    // The colour and corners of the quad the button drew last frame.
    const RenderCommand* buttonQuad() const {
        // The first textured quad is taken to be the button's, which holds because the node below
        // it draws nothing. The result is null if there is none, and it points into the renderer's
        // list, so the tests ask again after each step.
        for (const RenderCommand& c : Stage::getInstance().getRenderer().getCommands()) {
            if (c.type == RenderCommandType::TexturedQuad) {
                return &c;
            }
        }
        return nullptr;
    }

    Button* mButton = nullptr;
    Texture* mPressedTexture = nullptr;
    int mClicks = 0;
    int mBelowHeard = 0;
};

TEST_F(ButtonTest, ClicksOnlyWhenAPressThatBeganOnItEndsOnIt) {
    const Vec2 inside(100, 100);
    // One unit inside the right and lower edges of the area 80..120 by 90..110.
    const Vec2 nearEdge(119, 91);
    const Vec2 outside(300, 300);
    struct Case {
        const char* what;
        std::vector<std::pair<TouchPhase, Vec2>> touches;
        int clicks;
        int belowHeard;
    };
    // Where the press begins on the button, the listener below hears nothing, even if the release
    // lands elsewhere. Where it begins outside, the listener claims it and sliding onto the button
    // does not make a click.
    const Case cases[] = {
        {"tap", {{TouchPhase::Began, inside}, {TouchPhase::Ended, inside}}, 1, 0},
        {"move within, release on the edge",
         {{TouchPhase::Began, inside},
          {TouchPhase::Moved, nearEdge},
          {TouchPhase::Ended, nearEdge}},
         1,
         0},
        {"release off the button",
         {{TouchPhase::Began, inside}, {TouchPhase::Ended, outside}},
         0,
         0},
        {"dragged off and back cancels for good",
         {{TouchPhase::Began, inside},
          {TouchPhase::Moved, outside},
          {TouchPhase::Moved, inside},
          {TouchPhase::Ended, inside}},
         0,
         0},
        {"cancelled", {{TouchPhase::Began, inside}, {TouchPhase::Cancelled, inside}}, 0, 0},
        {"began off the button",
         {{TouchPhase::Began, outside}, {TouchPhase::Moved, inside}, {TouchPhase::Ended, inside}},
         0,
         1},
    };
    for (const Case& c : cases) {
        // The same button serves every case, so the counts start again for each.
        mClicks = 0;
        mBelowHeard = 0;
        for (const auto& [phase, point] : c.touches) {
            touch(phase, point);
        }
        EXPECT_EQ(mClicks, c.clicks) << c.what;
        EXPECT_EQ(mBelowHeard, c.belowHeard) << c.what;
        EXPECT_FALSE(mButton->isPressed()) << c.what;
    }
}

TEST_F(ButtonTest, ADisabledOrHiddenButtonLetsTheTouchThrough) {
    mButton->setEnabled(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(mClicks, 0);
    EXPECT_EQ(mBelowHeard, 1);
    step();
    ASSERT_NE(buttonQuad(), nullptr);
    EXPECT_LT(buttonQuad()->color.r, 1.0f) << "disabled without its own image greys";

    mButton->setEnabled(true);
    Node* parent = Node::create();
    mScene->addChild(parent);
    // Removing the button drops its parent's reference, so this extra one keeps it alive until the
    // new parent holds it.
    mButton->retain();
    mButton->removeFromParent();
    parent->addChild(mButton);
    mButton->release();
    // Only the parent is hidden; the button's own flag is untouched, so the hit test has to take
    // its ancestors into account.
    parent->setVisible(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(mClicks, 0);
    // The count includes the press made while the button was disabled.
    EXPECT_EQ(mBelowHeard, 2);
}

TEST_F(ButtonTest, ANonSwallowingButtonSharesTheTouch) {
    mButton->setSwallowTouches(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(mClicks, 1);
    EXPECT_EQ(mBelowHeard, 1);
}

TEST_F(ButtonTest, ThePressedLookIsItsImageOrADarkerOrBiggerNormalImage) {
    touch(TouchPhase::Began, Vec2(100, 100));
    ASSERT_NE(buttonQuad(), nullptr);
    EXPECT_LT(buttonQuad()->color.r, 1.0f) << "darker without a pressed image";
    const float normalWidth = buttonQuad()->corners[1].x - buttonQuad()->corners[0].x;
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(buttonQuad()->color.r, 1.0f);

    mButton->setPressedScale(1.5f);
    touch(TouchPhase::Began, Vec2(100, 100));
    // Once a pressed scale is set, the press shows as size instead of shade: the colour stays full
    // and a width of 40 becomes 60.
    EXPECT_EQ(buttonQuad()->color.r, 1.0f);
    EXPECT_FLOAT_EQ(buttonQuad()->corners[1].x - buttonQuad()->corners[0].x, normalWidth * 1.5f);
    touch(TouchPhase::Ended, Vec2(100, 100));

    EXPECT_TRUE(mButton->setPressedImage("atlas/button_down.png"));
    touch(TouchPhase::Began, Vec2(100, 100));
    EXPECT_EQ(buttonQuad()->texture, &mPressedTexture->getImage());
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(mClicks, 3);
}

TEST_F(ButtonTest, HitsFollowTheButtonsOwnSpace) {
    Node* parent = Node::create();
    parent->setScale(2.0f);
    mScene->addChild(parent);
    Button* big = Button::create("ui/button.png");
    big->setPosition(200, 200); // at (400, 400) in the world, 80 × 40 there
    int clicks = 0;
    big->setClickCallback([&clicks](Control*) { ++clicks; });
    parent->addChild(big);
    // The button covers 360..440 by 380..420 in the world. This point would miss a button
    // hit-tested at its unscaled 40 × 20, while 445 below lies just past the scaled edge.
    touch(TouchPhase::Began, Vec2(435, 415));
    touch(TouchPhase::Ended, Vec2(435, 415));
    EXPECT_EQ(clicks, 1);
    touch(TouchPhase::Began, Vec2(445, 400));
    touch(TouchPhase::Ended, Vec2(445, 400));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AClickMayRemoveTheButton) {
    mButton->setClickCallback([this](Control* sender) {
        ++mClicks;
        // The button may be gone after this, so the rest of the test uses only the counters and
        // not mButton.
        sender->removeFromParent();
    });
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(mClicks, 1);
    touch(TouchPhase::Began, Vec2(100, 100));
    // The first press was swallowed, so this one is the first to reach the listener.
    EXPECT_EQ(mBelowHeard, 1);
}

TEST_F(ButtonTest, AMissingImageKeepsTheLastOneAndWarnsOnce) {
    EXPECT_FALSE(mButton->setNormalImage("ui/none.png"));
    EXPECT_FALSE(mButton->setNormalImage("ui/none.png"));
    EXPECT_EQ(warningsWith("no image \"ui/none.png\""), 1);
    // The size is still that of the image loaded in SetUp, so a failed change leaves the button as
    // it was.
    EXPECT_EQ(mButton->getContentSize(), Size(40, 20));
}

} // namespace
