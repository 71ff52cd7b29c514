/*
 * Checks what a sprite shows, from its frame's place in a texture to the quad that reaches the
 * renderer. The fixture registers two frames of one white texture in the frame cache, one whole
 * and one trimmed, and the tests look them up by name. A test then reads the sprite's state, asks
 * for its local quad, or draws it alone and inspects the recorded commands. The trimmed frame
 * matters most, because its offset has to pass correctly through scaling, rotation and flips.
 */
#include "engine/scene/Sprite.h"

#include "ArtFixture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rotation brings in small rounding errors, so corners are compared within a thousandth of a
// point.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A 64 × 32 texture and two frames of it: "square.png", 16 × 16 untrimmed at {0,0}, and
// "trimmed.png", 10 × 6 cut from a 20 × 20 image at {32,0} with offset {3,-2}.
class SpriteTest : public ArtFixture {
protected:
    void SetUp() override {
        ArtFixture::SetUp();
        std::vector<uint8_t> pixels(64 * 32 * 4, 255);
        mTexture = Texture::create(64, 32, pixels);
        // A fatal failure here makes the test framework skip the test body, which would otherwise
        // work with frames of a null texture.
        ASSERT_NE(mTexture, nullptr);
        SpriteFrameCache& frames = SpriteFrameCache::getInstance();
        frames.addFrame("square.png", SpriteFrame::create(mTexture, Rect(0, 0, 16, 16), false,
                                                          Vec2(), Size(16, 16), "square.png"));
        frames.addFrame("trimmed.png",
                        SpriteFrame::create(mTexture, Rect(32, 0, 10, 6), false, Vec2(3, -2),
                                            Size(20, 20), "trimmed.png"));
    }

    Texture* mTexture = nullptr;
};

// Each property gets a value of its own before the change, so one that the new frame resets to a
// default would show up below.
TEST_F(SpriteTest, ChangingTheFrameKeepsTheNodeState) {
    Sprite* sprite = Sprite::createFromFrameName("square.png");
    Node* child = Node::create();
    sprite->addChild(child);
    sprite->setPosition(120, 340);
    sprite->setAnchorPoint(Vec2(0.25f, 0.75f));
    sprite->setScale(1.5f, 0.5f);
    sprite->setRotation(30.0f);
    sprite->setOpacity(90);
    sprite->setColor(Color3B(10, 200, 30));
    sprite->setFlipX(true);
    sprite->setTag(7);
    // Added to the running scene so that the isRunning check below has something to lose: a frame
    // change must not take the node out of the scene.
    mScene->addChild(sprite);

    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20)); // the untrimmed size
    EXPECT_EQ(sprite->getPosition(), Vec2(120, 340));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getRotation(), 30.0f);
    EXPECT_EQ(sprite->getOpacity(), 90);
    EXPECT_EQ(sprite->getColor(), Color3B(10, 200, 30));
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_TRUE(sprite->isRunning());

    // A name that is not there keeps the image shown, with one warning.
    sprite->setSpriteFrame("nothing.png");
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "trimmed.png");
    EXPECT_EQ(warningsWith("nothing.png"), 1);
}

TEST_F(SpriteTest, QuadCornersFollowTheTransformAndTheTrimOffset) {
    Sprite* sprite = Sprite::createFromFrameName("trimmed.png");
    sprite->setPosition(100, 200);
    sprite->setScale(2.0f);
    sprite->setRotation(90.0f); // clockwise
    // The trace for the bottom-left corner: (8, 5) less the anchor (10, 10) is (-2, -5), doubled
    // (-4, -10), turned (-10, 4), and moved by the position (90, 204).
    const std::vector<RenderCommand> commands = drawAlone(sprite);
    ASSERT_EQ(commands.size(), 1u);
    const RenderCommand& quad = commands[0];
    EXPECT_EQ(quad.type, RenderCommandType::TexturedQuad);
    EXPECT_EQ(quad.texture, &mTexture->getImage());
    // Content 20 × 20 about the anchor (10, 10); the trimmed 10 × 6 image sits at
    // (5 + 3, 7 - 2) in it. Doubled, then turned a quarter clockwise: (x, y) -> (y, -x).
    expectNear(quad.corners[0], Vec2(90, 204), "bottom-left");
    // The bottom-right corner starts at (18, 5), which becomes (8, -5), then (16, -10), then (-10,
    // -16), and lands on (90, 184).
    expectNear(quad.corners[1], Vec2(90, 184), "bottom-right");
    expectNear(quad.corners[2], Vec2(102, 204), "top-left");
    expectNear(quad.corners[3], Vec2(102, 184), "top-right");
    // The region {32,0} 10 × 6 of the 64 × 32 texture, v down from the top row.
    expectNear(quad.uvs[0], Vec2(0.5f, 6.0f / 32), "uv bottom-left");
    // The right edge is at 32 + 10 = 42 pixels, and the top edge is the texture's first row, so v
    // is 0.
    expectNear(quad.uvs[3], Vec2(42.0f / 64, 0.0f), "uv top-right");
}

TEST_F(SpriteTest, FlipsMirrorTheImageAndItsTrimOffset) {
    // A flip mirrors the trim offset about the centre. Unflipped, the image starts at 5 + 3 = 8
    // and 7 - 2 = 5; flipped, at 5 - 3 = 2 and 7 + 2 = 9.
    struct Case {
        bool flipX;
        bool flipY;
        Vec2 bottomLeft; // where the quad starts in content space
        int uvFrom[4];   // which unflipped corner's uv each corner shows
    } cases[] = {
        {false, false, Vec2(8, 5), {0, 1, 2, 3}},
        {true, false, Vec2(2, 5), {1, 0, 3, 2}},
        {false, true, Vec2(8, 9), {2, 3, 0, 1}},
        {true, true, Vec2(2, 9), {3, 2, 1, 0}},
    };
    Sprite* sprite = Sprite::createFromFrameName("trimmed.png");
    Vec2 plainCorners[4];
    Vec2 plainUvs[4];
    // Taken before any flip is set, as the reference for the texture coordinates of the cases
    // below.
    ASSERT_TRUE(sprite->getLocalQuad(plainCorners, plainUvs));
    for (const Case& c : cases) {
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        Vec2 corners[4];
        Vec2 uvs[4];
        ASSERT_TRUE(sprite->getLocalQuad(corners, uvs));
        // A flip does not turn the quad inside out: corner 0 stays the bottom-left one and corner
        // 3 the top-right one. The mirroring comes from the swapped texture coordinates, where
        // flipX exchanges 0 with 1 and 2 with 3.
        expectNear(corners[0], c.bottomLeft, "quad origin");
        expectNear(corners[3], c.bottomLeft + Vec2(10, 6), "quad end");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(uvs[i], plainUvs[c.uvFrom[i]])
                << "flip " << c.flipX << c.flipY << " corner " << i;
        }
    }
}

TEST_F(SpriteTest, TintsWithTheDisplayedColourAndOpacity) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    Sprite* sprite = Sprite::createFromFrameName("square.png");
    sprite->setColor(Color3B(255, 255, 0));
    sprite->setOpacity(255);
    sprite->setBlendMode(BlendMode::Additive);
    parent->addChild(sprite);
    const std::vector<RenderCommand> commands = drawAlone(parent);
    ASSERT_EQ(commands.size(), 1u);
    // Colours multiply channel by channel: magenta times yellow leaves red. The opacities multiply
    // as well, 128 * 255 / 255 = 128.
    EXPECT_EQ(commands[0].color, Color4F(Color4B(255, 0, 0, 128)));
    EXPECT_EQ(commands[0].blend, BlendMode::Additive);
}

TEST_F(SpriteTest, MissingArtGivesAnEmptySpriteThatDrawsNothing) {
    Sprite* fromFile = Sprite::create("no/such.png");
    Sprite* fromFrame = Sprite::createFromFrameName("no/such/frame.png");
    // A missing image still gives a usable node, so callers can position it or add it without a
    // null check; it just has no size and records no command.
    for (Sprite* sprite : {fromFile, fromFrame}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size());
        EXPECT_TRUE(drawAlone(sprite).empty());
    }
    // One warning for each name, even though the sprite has been drawn since.
    EXPECT_EQ(warningsWith("no/such.png"), 1);
    EXPECT_EQ(warningsWith("no/such/frame.png"), 1);
}

TEST_F(SpriteTest, AFileSpriteShowsTheWholePngAndSharesItsTexture) {
    writePng("art/ball.png", 6, 4, [](int, int) { return Color4B(255, 0, 0, 255); });
    Sprite* a = Sprite::create("art/ball.png");
    Sprite* b = Sprite::create("art/ball.png");
    EXPECT_EQ(a->getContentSize(), Size(6, 4));
    ASSERT_NE(a->getTexture(), nullptr);
    // Compares the pointers: the second sprite has to reuse the loaded texture instead of reading
    // the file into another one, and this is what lets the two share a batch.
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // Two sprites of one texture are one draw call.
    Node* parent = Node::create();
    parent->addChild(a);
    parent->addChild(b);
    EXPECT_EQ(Renderer::countBatches(drawAlone(parent)), 1u);
}

} // namespace
