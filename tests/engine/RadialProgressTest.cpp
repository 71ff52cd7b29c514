/*
 * Checks the shapes a radial progress cuts out of its sprite, both as a turning sweep and as a
 * growing bar. Each test sets properties on the shared progress node, draws it alone and turns the
 * commands into image fractions, where the whole image has area 1. Sweeps are judged by their
 * total area and by sample points inside and outside, so the tests do not depend on how the shape
 * is split into slices. Bars must come out as one quad, and their corners are compared directly.
 */
#include "engine/scene/RadialProgress.h"

#include "ArtFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The progress shows a 200 × 100 texture, so a point (x, y) of the drawing is the
// fraction (x / 200, y / 100) of the image, and its texture coordinate (x / 200,
// 1 - y / 100).
class RadialProgressTest : public ArtFixture {
protected:
    void SetUp() override {
        ArtFixture::SetUp();
        mTexture = Texture::create(200, 100, std::vector<uint8_t>(200 * 100 * 4, 255));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // missing texture.
        ASSERT_NE(mTexture, nullptr);
        mProgress = RadialProgress::create(Sprite::createFromTexture(mTexture));
        mProgress->setAnchorPoint(Vec2());
    }

    // The drawn triangles in image fractions (a quad counts as its two triangles);
    // checks that every texture coordinate matches its corner.
    std::vector<std::vector<Vec2>> triangles() {
        std::vector<std::vector<Vec2>> out;
        for (const RenderCommand& c : drawAlone(mProgress)) {
            EXPECT_EQ(c.type, RenderCommandType::TexturedQuad);
            Vec2 f[4];
            for (int i = 0; i < 4; ++i) {
                f[i] = Vec2(c.corners[i].x / 200.0f, c.corners[i].y / 100.0f);
                EXPECT_NEAR(c.uvs[i].x, f[i].x, 1e-4f);
                EXPECT_NEAR(c.uvs[i].y, 1.0f - f[i].y, 1e-4f);
            }
            // Corners 1 and 2 form the shared diagonal. If two corners of a quad coincide, one of
            // its triangles has no area; it then adds nothing to the sum and covers no point.
            out.push_back({f[0], f[1], f[2]});
            out.push_back({f[2], f[1], f[3]});
        }
        return out;
    }

    // Half the absolute cross product of two sides, so the winding does not matter. Half of the
    // image, such as (0, 0), (1, 0), (0, 1), gives 0.5.
    static float area(const std::vector<Vec2>& t) {
        return std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) -
                         (t[2].x - t[0].x) * (t[1].y - t[0].y)) *
               0.5f;
    }

    // Whether the drawing covers the image fraction `p` (strictly inside a triangle).
    static bool covers(const std::vector<std::vector<Vec2>>& drawn, const Vec2& p) {
        for (const auto& t : drawn) {
            // The sign tells on which side of the line from a to b the point lies.
            auto side = [&](const Vec2& a, const Vec2& b) {
                return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            };
            const float d0 = side(t[0], t[1]);
            const float d1 = side(t[1], t[2]);
            const float d2 = side(t[2], t[0]);
            // All three signs must agree; either one is accepted, since triangles may wind both
            // ways. The margin leaves out points on an edge, even an edge shared by two triangles,
            // so sample points must keep clear of the slice borders.
            if ((d0 > 1e-6f && d1 > 1e-6f && d2 > 1e-6f) ||
                (d0 < -1e-6f && d1 < -1e-6f && d2 < -1e-6f)) {
                return true;
            }
        }
        return false;
    }

    Texture* mTexture = nullptr;
    RadialProgress* mProgress = nullptr;
};

// Angles are measured in image fractions, not pixels. An eighth of a turn ends at the top right
// corner although the image is twice as wide as it is tall: the triangle (0.5, 0.5), (0.5, 1), (1,
// 1) has area 0.125. By the same measure (0.9, 0.7) lies below that diagonal and stays outside.
TEST_F(RadialProgressTest, RadialSweepsClockwiseFromTwelveOClock) {
    struct Case {
        float percentage;
        bool reverse;
        float area; // of the image, about the centre: a multiple of 1/8 for these
        Vec2 inside[2];
        Vec2 outside[2];
    } cases[] = {
        {12.5f,
         false,
         0.125f,
         {Vec2(0.6f, 0.9f), Vec2(0.9f, 0.95f)},
         {Vec2(0.9f, 0.7f), Vec2(0.4f, 0.9f)}},
        {25.0f,
         false,
         0.25f,
         {Vec2(0.9f, 0.6f), Vec2(0.6f, 0.9f)},
         {Vec2(0.9f, 0.4f), Vec2(0.4f, 0.9f)}},
        {50.0f,
         false,
         0.5f,
         {Vec2(0.8f, 0.1f), Vec2(0.6f, 0.9f)},
         {Vec2(0.4f, 0.1f), Vec2(0.4f, 0.9f)}},
        {75.0f,
         false,
         0.75f,
         {Vec2(0.1f, 0.3f), Vec2(0.3f, 0.1f)},
         {Vec2(0.1f, 0.6f), Vec2(0.4f, 0.9f)}},
        {25.0f,
         true,
         0.25f,
         {Vec2(0.1f, 0.6f), Vec2(0.4f, 0.9f)},
         {Vec2(0.6f, 0.9f), Vec2(0.1f, 0.4f)}},
        {50.0f,
         true,
         0.5f,
         {Vec2(0.2f, 0.1f), Vec2(0.4f, 0.9f)},
         {Vec2(0.6f, 0.1f), Vec2(0.6f, 0.9f)}},
    };
    for (const Case& c : cases) {
        mProgress->setPercentage(c.percentage);
        mProgress->setReverseDirection(c.reverse);
        const auto drawn = triangles();
        // The sum of the areas catches overlapping slices and small gaps, which the sample points
        // alone would miss.
        float total = 0.0f;
        for (const auto& t : drawn) {
            total += area(t);
        }
        EXPECT_NEAR(total, c.area, 1e-4f) << c.percentage << "% reverse " << c.reverse;
        for (const Vec2& p : c.inside) {
            EXPECT_TRUE(covers(drawn, p)) << c.percentage << "% (" << p.x << ", " << p.y << ")";
        }
        for (const Vec2& p : c.outside) {
            EXPECT_FALSE(covers(drawn, p)) << c.percentage << "% (" << p.x << ", " << p.y << ")";
        }
    }
}

TEST_F(RadialProgressTest, EmptyAndFullDrawNothingAndOneQuad) {
    mProgress->setPercentage(0.0f);
    EXPECT_TRUE(drawAlone(mProgress).empty());
    mProgress->setPercentage(100.0f);
    const std::vector<RenderCommand> full = drawAlone(mProgress);
    // The full image is one plain quad, not a fan of slices.
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].corners[0], Vec2(0, 0));
    EXPECT_EQ(full[0].corners[3], Vec2(200, 100));
}

TEST_F(RadialProgressTest, ClampsPercentageMidpointAndRate) {
    // NaN counts as empty. The midpoint and the rate are clamped below one component at a time, so
    // a bad x does not spoil y.
    const struct {
        float given;
        float kept;
    } percentages[] = {{-5.0f, 0.0f}, {150.0f, 100.0f}, {NAN, 0.0f}, {42.0f, 42.0f}};
    for (const auto& p : percentages) {
        mProgress->setPercentage(p.given);
        EXPECT_EQ(mProgress->getPercentage(), p.kept) << p.given;
    }
    mProgress->setMidpoint(Vec2(-1.0f, 2.0f));
    EXPECT_EQ(mProgress->getMidpoint(), Vec2(0.0f, 1.0f));
    mProgress->setBarChangeRate(Vec2(NAN, 3.0f));
    EXPECT_EQ(mProgress->getBarChangeRate(), Vec2(0.0f, 1.0f));
}

TEST_F(RadialProgressTest, MidpointOnTheEdgeStillCoversTheSweep) {
    // A gauge that turns about the middle of its bottom edge: half way is the right half.
    mProgress->setMidpoint(Vec2(0.5f, 0.0f));
    // From the bottom edge, a quarter turn clockwise from straight up ends along that edge, so it
    // takes in the whole right half. The two covered points lie on either side of the line to the
    // top right corner, so the sweep has to go round it.
    mProgress->setPercentage(25.0f);
    const auto drawn = triangles();
    EXPECT_TRUE(covers(drawn, Vec2(0.9f, 0.5f)));
    EXPECT_TRUE(covers(drawn, Vec2(0.6f, 0.9f)));
    EXPECT_FALSE(covers(drawn, Vec2(0.4f, 0.5f)));
}

// The rate picks the axes that the percentage shrinks; an axis with rate 0 stays whole. The
// midpoint shares out the part that is missing: at 50 percent with midpoint 0.5 the bar runs from
// 0.25 to 0.75, and at 30 percent with midpoint 1 from 0.7 to 1. Reversing the bar with midpoint 0
// makes it grow from the other end, again from 0.7 to 1.
TEST_F(RadialProgressTest, BarGrowsOutOfItsMidpoint) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        bool reverse;
        float percentage;
        Vec2 from; // bottom-left of the bar, in image fractions
        Vec2 to;   // top-right
    } cases[] = {
        {Vec2(0, 0.5f), Vec2(1, 0), false, 30.0f, Vec2(0, 0), Vec2(0.3f, 1)},
        {Vec2(1, 0.5f), Vec2(1, 0), false, 30.0f, Vec2(0.7f, 0), Vec2(1, 1)},
        {Vec2(0, 0.5f), Vec2(1, 0), true, 30.0f, Vec2(0.7f, 0), Vec2(1, 1)},
        {Vec2(0.5f, 0), Vec2(0, 1), false, 40.0f, Vec2(0, 0), Vec2(1, 0.4f)},
        {Vec2(0.5f, 0.5f), Vec2(1, 1), false, 50.0f, Vec2(0.25f, 0.25f), Vec2(0.75f, 0.75f)},
    };
    mProgress->setType(RadialProgress::Type::Bar);
    for (const Case& c : cases) {
        mProgress->setMidpoint(c.midpoint);
        mProgress->setBarChangeRate(c.rate);
        mProgress->setReverseDirection(c.reverse);
        mProgress->setPercentage(c.percentage);
        const std::vector<RenderCommand> commands = drawAlone(mProgress);
        ASSERT_EQ(commands.size(), 1u);
        const Vec2 from(commands[0].corners[0].x / 200, commands[0].corners[0].y / 100);
        const Vec2 to(commands[0].corners[3].x / 200, commands[0].corners[3].y / 100);
        EXPECT_NEAR(from.x, c.from.x, 1e-4f);
        EXPECT_NEAR(from.y, c.from.y, 1e-4f);
        EXPECT_NEAR(to.x, c.to.x, 1e-4f);
        EXPECT_NEAR(to.y, c.to.y, 1e-4f);
        EXPECT_NEAR(commands[0].uvs[0].x, c.from.x, 1e-4f); // the image is cut, not squeezed
    }
}

TEST_F(RadialProgressTest, SlicesBatchWithTheSpritesOfTheirTexture) {
    // At 60 percent the shape has five corners, so it takes more than one quad. Those quads and
    // the sprite before them must still form a single batch.
    mProgress->setPercentage(60.0f);
    Node* root = Node::create();
    root->addChild(Sprite::createFromTexture(mTexture));
    root->addChild(mProgress);
    EXPECT_EQ(Renderer::countBatches(drawAlone(root)), 1u);
}

} // namespace
