/*
 * Checks how a clip node becomes a bracketed run of draw commands: a push, the stencil's own
 * quads, a content marker, the children and a pop. Each drawing test builds a small tree, draws it
 * through the fixture and, where order matters, reduces the command list to a short string. Fields
 * that the string leaves out, such as depth, threshold and corners, are read by index from the
 * same list. The last test leaves drawing aside and follows the stencil's running state as it
 * joins and leaves the scene.
 */
#include "engine/scene/StencilClip.h"

#include "ArtFixture.h"
#include "engine/scene/ColorLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One letter per command, the coloured quads named by their red channel: a quad of red
// 10 is '1', 20 is '2', ...; markers are '+', '|', '-'.
std::string script(const std::vector<RenderCommand>& commands) {
    std::string out;
    for (const RenderCommand& c : commands) {
        switch (c.type) {
        case RenderCommandType::StencilPush:
            out += c.inverted ? '!' : '+';
            break;
        case RenderCommandType::StencilContent:
            out += '|';
            break;
        case RenderCommandType::StencilPop:
            out += '-';
            break;
        default:
            // Adding 0.5 before the cut to int absorbs float error: a red of 30 is held as 30/255,
            // comes back as 30, and 30 / 10 gives '3'.
            out += static_cast<char>('0' + static_cast<int>(c.color.r * 255.0f + 0.5f) / 10);
            break;
        }
    }
    return out;
}

// Tags must stay within 0 to 9 to print as one digit; from 26 on, the red value would also wrap in
// its 8 bits.
ColorLayer* square(int tag) {
    return ColorLayer::create(Color4B(static_cast<uint8_t>(tag * 10), 0, 0, 255), 10, 10);
}

using StencilClipTest = ArtFixture;

TEST_F(StencilClipTest, DrawsPushThenStencilThenChildrenThenPop) {
    Node* root = Node::create();
    root->addChild(square(1));
    StencilClip* clip = StencilClip::create(square(2));
    clip->addChild(square(4));
    clip->addChild(square(3), -1); // behind the clip's own drawing, still clipped
    root->addChild(clip);
    root->addChild(square(5));
    const std::vector<RenderCommand> commands = drawAlone(root);
    EXPECT_EQ(script(commands), "1+2|34-5");
    // The stencil and the children are inside the clip; what follows is not.
    EXPECT_EQ(commands[2].stencilDepth, 1);
    // Index 5 is the '4', the last child before the pop at index 6.
    EXPECT_EQ(commands[5].stencilDepth, 1);
    EXPECT_EQ(commands[7].stencilDepth, 0);
}

TEST_F(StencilClipTest, PlacesTheStencilInTheClipsSpace) {
    StencilClip* clip = StencilClip::create(square(2));
    clip->getStencil()->setPosition(5, 0);
    clip->setPosition(100, 50);
    const std::vector<RenderCommand> commands = drawAlone(clip);
    ASSERT_EQ(script(commands), "+2|-");
    // The clip's position (100, 50) plus the stencil's own (5, 0).
    EXPECT_EQ(commands[1].corners[0], Vec2(105, 50));
}

TEST_F(StencilClipTest, CarriesThresholdAndInversionAndNests) {
    StencilClip* outer = StencilClip::create(square(1));
    outer->setAlphaThreshold(0.25f);
    StencilClip* inner = StencilClip::create(square(2));
    inner->setInverted(true);
    inner->setAlphaThreshold(7.0f); // clamped
    inner->addChild(square(3));
    outer->addChild(inner);
    const std::vector<RenderCommand> commands = drawAlone(outer);
    ASSERT_EQ(script(commands), "+1|!2|3--");
    EXPECT_EQ(commands[0].alphaThreshold, 0.25f);
    EXPECT_EQ(commands[3].alphaThreshold, 1.0f);
    EXPECT_EQ(commands[3].stencilDepth, 1); // the inner clip's level
    EXPECT_EQ(commands[6].stencilDepth, 2); // its content is inside both
}

TEST_F(StencilClipTest, WithoutAStencilShowsNothingOrEverythingWhenInverted) {
    StencilClip* clip = StencilClip::create();
    clip->addChild(square(3));
    EXPECT_EQ(script(drawAlone(clip)), "");
    // Inversion keeps what lies outside the stencil, and with no stencil that is everything.
    clip->setInverted(true);
    EXPECT_EQ(script(drawAlone(clip)), "3");
    clip->setVisible(false);
    EXPECT_EQ(script(drawAlone(clip)), "");
}

TEST_F(StencilClipTest, ClipsBeyondTheStencilBitsDrawUnclippedAndTheListStaysBalanced) {
    Node* root = Node::create();
    Node* parent = root;
    // The <= makes one clip more than the limit, so the innermost one finds no level left.
    for (int i = 0; i <= Renderer::MAX_STENCIL_DEPTH; ++i) {
        StencilClip* clip = StencilClip::create(square(1));
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(square(3));
    const std::vector<RenderCommand> commands = drawAlone(root);
    int depth = 0;
    int deepest = 0;
    for (const RenderCommand& c : commands) {
        depth += c.type == RenderCommandType::StencilPush ? 1 : 0;
        depth -= c.type == RenderCommandType::StencilPop ? 1 : 0;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(deepest, Renderer::MAX_STENCIL_DEPTH);
    // Only the pops of the clips that got a level follow the '3', MAX_STENCIL_DEPTH of them, so
    // the excess clip adds no pop.
    EXPECT_EQ(script(commands).find('3'),
              script(commands).size() - 1 - Renderer::MAX_STENCIL_DEPTH);
    EXPECT_EQ(warningsWith("nested deeper"), 1);
}

TEST_F(StencilClipTest, TheStencilLivesWithTheClip) {
    Node* stencil = square(1);
    StencilClip* clip = StencilClip::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    mScene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning()); // so its actions and timers run
    Node* replacement = square(2);
    clip->setStencil(replacement);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(replacement->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(replacement->isRunning());
}

} // namespace
