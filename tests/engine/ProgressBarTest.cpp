/*
 * Checks the percentage a progress bar keeps and the quad it draws for it. Each drawing test sets
 * a bar up, draws it alone and compares the corners and texture coordinates of the resulting
 * command with the part of the image that should show. Plain and rotated frames are both used,
 * because the cut must follow the image and not the axes of the texture.
 */
#include "engine/ui/ProgressBar.h"

#include "ArtFixture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A 100 × 10 bar image filling a 100 × 10 texture, and a rotated 100 × 10 frame stored
// turned in a 10 × 100 texture.
class ProgressBarTest : public ArtFixture {
protected:
    void SetUp() override {
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        writePng("ui/bar.png", 100, 10, [](int, int) { return Color4B(255, 255, 255, 255); });
        Texture* turned = Texture::create(10, 100, std::vector<uint8_t>(10 * 100 * 4, 255));
        SpriteFrameCache::getInstance().addFrame(
            "atlas/bar_rotated.png", SpriteFrame::create(turned, Rect(0, 0, 100, 10), true, Vec2(),
                                                         Size(100, 10), "atlas/bar_rotated.png"));
    }

    void TearDown() override {
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // The single quad `bar` draws at the origin (anchor at its bottom-left), or null.
    std::vector<RenderCommand> quads(ProgressBar* bar) {
        // With the anchor at the bottom-left, corner coordinates are plain distances along the
        // bar, so a case can state its edges as numbers. The bar keeps this anchor afterwards.
        bar->setAnchorPoint(Vec2(0, 0));
        return drawAlone(bar);
    }
};

TEST_F(ProgressBarTest, ThePercentageIsClampedToTheBar) {
    ProgressBar* bar = ProgressBar::create("ui/bar.png");
    EXPECT_EQ(bar->getPercent(), 100.0f);
    // NaN compares false with everything, so it needs a defined outcome of its own: an empty bar.
    // Infinity clamps like any value above 100.
    const struct {
        float set;
        float expected;
    } cases[] = {{-5.0f, 0.0f},
                 {0.0f, 0.0f},
                 {42.5f, 42.5f},
                 {100.0f, 100.0f},
                 {150.0f, 100.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 100.0f}};
    for (const auto& c : cases) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.expected) << c.set;
    }
    // A loading bar that keeps adding stays full.
    bar->setPercent(97.0f);
    // 97 + 8 = 105, which is kept as 100.
    bar->setPercent(bar->getPercent() + 8.0f);
    EXPECT_EQ(bar->getPercent(), 100.0f);
}

TEST_F(ProgressBarTest, ItShowsTheImageUpToThePercentageFromEitherEnd) {
    // `left` and `right` are the expected edges on a bar 100 wide. At 40 percent from right to
    // left the right end stays put and the left edge moves to 60.
    struct Case {
        const char* image;
        ProgressDirection direction;
        float percent;
        float left;
        float right;
    };
    const Case cases[] = {
        {"ui/bar.png", ProgressDirection::LeftToRight, 40.0f, 0.0f, 40.0f},
        {"ui/bar.png", ProgressDirection::RightToLeft, 40.0f, 60.0f, 100.0f},
        {"ui/bar.png", ProgressDirection::LeftToRight, 100.0f, 0.0f, 100.0f},
        {"atlas/bar_rotated.png", ProgressDirection::LeftToRight, 25.0f, 0.0f, 25.0f},
    };
    for (const Case& c : cases) {
        ProgressBar* bar = ProgressBar::create(c.image);
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        const std::vector<RenderCommand> drawn = quads(bar);
        ASSERT_EQ(drawn.size(), 1u) << c.image;
        const RenderCommand& quad = drawn.front();
        EXPECT_FLOAT_EQ(quad.corners[0].x, c.left) << c.image;
        EXPECT_FLOAT_EQ(quad.corners[1].x, c.right) << c.image;
        EXPECT_FLOAT_EQ(quad.corners[2].y - quad.corners[0].y, 10.0f) << c.image;

        // The texture coordinates are cut with the quad: the same fraction of the image.
        const RenderCommand full = quads(ProgressBar::create(c.image)).front();
        for (int corner = 0; corner < 4; ++corner) {
            // Even corners lie on the left edge and odd ones on the right; corners 0 and 1 are the
            // bottom, 2 and 3 the top. For 40 percent from right to left, `along` is 0.6 for even
            // corners and 1 for odd ones. Interpolating between the full quad's corners also suits
            // the rotated frame, where the bar's length runs along v instead of u.
            const float along = corner % 2 == 0 ? c.left / 100.0f : c.right / 100.0f;
            const Vec2 from = corner < 2 ? full.uvs[0] : full.uvs[2];
            const Vec2 to = corner < 2 ? full.uvs[1] : full.uvs[3];
            EXPECT_NEAR(quad.uvs[corner].x, from.x + (to.x - from.x) * along, 1e-5f) << c.image;
            EXPECT_NEAR(quad.uvs[corner].y, from.y + (to.y - from.y) * along, 1e-5f) << c.image;
        }
    }
}

TEST_F(ProgressBarTest, AnEmptyBarDrawsNothingAndAStretchedOneScalesItsImage) {
    ProgressBar* bar = ProgressBar::create("ui/bar.png");
    bar->setPercent(0.0f);
    // An empty bar gives no command at all, not a quad of zero width.
    EXPECT_TRUE(quads(bar).empty());

    bar->setContentSize(Size(200, 30));
    bar->setPercent(50.0f);
    const std::vector<RenderCommand> drawn = quads(bar);
    ASSERT_EQ(drawn.size(), 1u);
    // Half of the new width of 200, not of the image's 100; the height follows the content size
    // too.
    EXPECT_FLOAT_EQ(drawn.front().corners[1].x, 100.0f);
    EXPECT_FLOAT_EQ(drawn.front().corners[2].y, 30.0f);
}

} // namespace
