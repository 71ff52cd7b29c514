/*
 * Checks how children laid out for 720 × 1280 are scaled and placed on windows of other shapes.
 * The layout values are static, shared by all layers, and a new layer computes them only while
 * _rateYX is 0. The tests therefore begin with layerFor, which sets the window, zeroes _rateYX and
 * only then creates a layer. Expectations are mostly in pixels: a node's own scale or position
 * times _scaleX or _scaleY, the stretch the stage applies to that axis.
 */
#include "app/ScaledLayer.h"

#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pro::ScaledLayer;

// Each case gets a fresh stage with the given window, and values computed for it; the
// stage and the class-wide values go back to the standard window afterwards.
class ScaledLayerTest : public ::testing::Test {
protected:
    void SetUp() override { Stage::getInstance().reset(); }

    void TearDown() override {
        Stage::getInstance().reset();
        // The window has to be set before initValues runs, since the values derive from it, and
        // _rateYX has to be 0 or the values of the last test would stay.
        Stage::getInstance().setFrameSize(Size(720.0f, 1280.0f));
        ScaledLayer::_rateYX = 0.0f;
        ScaledLayer::initValues();
    }

    // A layer computed for a window of w × h pixels.
    ScaledLayer* layerFor(float w, float h) {
        Stage::getInstance().setFrameSize(Size(w, h));
        ScaledLayer::_rateYX = 0.0f;
        ScaledLayer* layer = ScaledLayer::create();
        // The fixture's reference keeps the layer alive for the test. The next call replaces it,
        // so pointers from an earlier call must not be used after that.
        mKeep = layer;
        return layer;
    }

    // Places a fresh node and gives back its wrapper.
    Node* place(ScaledLayer* layer, pro::ScaleMode mode, const Vec2& position,
                pro::VerticalAnchor v, pro::HorizontalAnchor h) {
        Node* child = Node::create();
        // The child goes into a wrapper node that carries the position, scale and z order, while
        // the child itself stays at (0, 0). Callers therefore measure the wrapper.
        layer->addChildLayout(child, mode, position, v, h, 3);
        EXPECT_EQ(child->getPosition(), Vec2(0.0f, 0.0f));
        return child->getParent();
    }

    RefPtr<ScaledLayer> mKeep;
};

TEST_F(ScaledLayerTest, TallPhoneGivesTheWorkedExample) {
    ScaledLayer* layer = layerFor(1080.0f, 2340.0f);
    // 1080 / 720 = 1.5 and 2340 / 1280 = 1.828125; _rateYX is the second over the first, 1.21875,
    // and is above 1 on windows taller than the design.
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleX, 1.5f);
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleY, 1.828125f);
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.21875f);
    EXPECT_EQ(ScaledLayer::_designSize, Size(720.0f, 1280.0f));
    EXPECT_EQ(ScaledLayer::_screenSize, Size(1080.0f, 2340.0f));

    Node* top =
        place(layer, pro::SCALE_FIT, Vec2(0.0f, 1280.0f), pro::V_ANCHOR_TOP, pro::H_ANCHOR_NONE);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getParent(), layer);
    EXPECT_EQ(top->getLocalZOrder(), 3);
    // FIT takes the smaller stretch, 1.5, for both axes. X has it already; Y must be shrunk by 1.5
    // / 1.828125 = 0.8205.
    EXPECT_FLOAT_EQ(top->getScaleX(), 1.0f);
    EXPECT_NEAR(top->getScaleY(), 0.8205128f, 1e-6f);
    EXPECT_FLOAT_EQ(top->getPositionY(), 1280.0f);

    Node* bottomOfBar =
        place(layer, pro::SCALE_FIT, Vec2(0.0f, 0.0f), pro::V_ANCHOR_TOP, pro::H_ANCHOR_NONE);
    // The point lies 1280 below the top, which FIT shows as 1280 × 1.5 = 1920 pixels. In stretched
    // units that is 1920 / 1.828125 = 1050.26, and 1280 - 1050.26 leaves 229.74.
    EXPECT_NEAR(bottomOfBar->getPositionY(), 1280.0f - 1280.0f * 1.5f / 1.828125f, 1e-3f);
    EXPECT_NEAR(bottomOfBar->getPositionY(), 229.74f, 0.01f);
}

// What a player sees: the on-screen scale of a placed child (pixels per design point of
// its content) on each axis, and its distance to each edge in pixels.
struct ShapeCase {
    const char* name;
    float width;
    float height;
};

// The two tall shapes have rates of 1.21875 and 1.25, the two wide ones 0.75 each, so both
// directions of the correction are covered.
const ShapeCase kShapes[] = {
    {"tall 1080x2340", 1080.0f, 2340.0f},
    {"tall 720x1600", 720.0f, 1600.0f},
    {"wide tablet 1536x2048", 1536.0f, 2048.0f},
    {"wide 1200x1600", 1200.0f, 1600.0f},
};

TEST_F(ScaledLayerTest, FitNeverCropsAndFillNeverLeavesBordersOnEveryShape) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ScaledLayer* layer = layerFor(shape.width, shape.height);
        const float sx = ScaledLayer::_scaleX;
        const float sy = ScaledLayer::_scaleY;
        struct {
            pro::ScaleMode mode;
            float expected;
        } modes[] = {{pro::SCALE_FIT, std::min(sx, sy)}, {pro::SCALE_FILL, std::max(sx, sy)}};
        for (const auto& m : modes) {
            SCOPED_TRACE(m.mode);
            Node* wrapper =
                place(layer, m.mode, Vec2(100.0f, 200.0f), pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE);
            // Both axes must end at the same pixels per point, or the content looks squashed. On
            // 1536 × 2048 the stretches are 2.133 and 1.6: FIT shrinks X by 0.75 to reach 1.6,
            // FILL enlarges Y to reach 2.133.
            EXPECT_NEAR(wrapper->getScaleX() * sx, m.expected, 1e-4f);
            EXPECT_NEAR(wrapper->getScaleY() * sy, m.expected, 1e-4f);
            // Without anchors the position stretches with the screen.
            EXPECT_EQ(wrapper->getPosition(), Vec2(100.0f, 200.0f));
        }
    }
}

TEST_F(ScaledLayerTest, AnchoredChildrenKeepTheirPixelDistanceToTheirEdge) {
    const Vec2 position(150.0f, 1100.0f);
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ScaledLayer* layer = layerFor(shape.width, shape.height);
        const float sx = ScaledLayer::_scaleX;
        const float sy = ScaledLayer::_scaleY;
        const bool tall = ScaledLayer::_rateYX > 1.0f;
        for (pro::ScaleMode mode : {pro::SCALE_FIT, pro::SCALE_FILL}) {
            SCOPED_TRACE(mode);
            const float s = mode == pro::SCALE_FIT ? std::min(sx, sy) : std::max(sx, sy);
            // FIT corrects the long axis, FILL the short one; only that axis is anchored.
            const bool vertical = (mode == pro::SCALE_FIT) == tall;
            // Both anchors are passed each time, and the one on the axis left alone must have no
            // effect. On 1080 × 2340 FIT works vertically: 180 points below the top become 180 ×
            // 1.5 = 270 pixels. FILL works sideways: 570 points from the right become 570 ×
            // 1.828125 = 1042 pixels.
            if (vertical) {
                Node* top = place(layer, mode, position, pro::V_ANCHOR_TOP, pro::H_ANCHOR_RIGHT);
                EXPECT_NEAR(shape.height - top->getPositionY() * sy, (1280.0f - position.y) * s,
                            1e-2f);
                EXPECT_FLOAT_EQ(top->getPositionX(), position.x);
                Node* bottom =
                    place(layer, mode, position, pro::V_ANCHOR_BOTTOM, pro::H_ANCHOR_LEFT);
                EXPECT_NEAR(bottom->getPositionY() * sy, position.y * s, 1e-2f);
                EXPECT_FLOAT_EQ(bottom->getPositionX(), position.x);
            } else {
                Node* right = place(layer, mode, position, pro::V_ANCHOR_TOP, pro::H_ANCHOR_RIGHT);
                EXPECT_NEAR(shape.width - right->getPositionX() * sx, (720.0f - position.x) * s,
                            1e-2f);
                EXPECT_FLOAT_EQ(right->getPositionY(), position.y);
                Node* left = place(layer, mode, position, pro::V_ANCHOR_BOTTOM, pro::H_ANCHOR_LEFT);
                EXPECT_NEAR(left->getPositionX() * sx, position.x * s, 1e-2f);
                EXPECT_FLOAT_EQ(left->getPositionY(), position.y);
            }
        }
    }
}

// These windows stretch both axes by the same factor, 1, 2 or 0.5, so there is nothing to correct,
// and even anchored children keep their position.
TEST_F(ScaledLayerTest, DesignShapedWindowsChangeNothing) {
    for (Size window : {Size(720.0f, 1280.0f), Size(1440.0f, 2560.0f), Size(360.0f, 640.0f)}) {
        SCOPED_TRACE(window.width);
        ScaledLayer* layer = layerFor(window.width, window.height);
        EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.0f);
        for (pro::ScaleMode mode : {pro::SCALE_FIT, pro::SCALE_FILL}) {
            Node* wrapper =
                place(layer, mode, Vec2(30.0f, 40.0f), pro::V_ANCHOR_TOP, pro::H_ANCHOR_RIGHT);
            EXPECT_EQ(wrapper->getPosition(), Vec2(30.0f, 40.0f));
            EXPECT_FLOAT_EQ(wrapper->getScaleX(), 1.0f);
            EXPECT_FLOAT_EQ(wrapper->getScaleY(), 1.0f);
        }
        Node* node = Node::create();
        node->setScale(2.0f, 3.0f);
        ScaledLayer::adjustNodeScale(node, pro::SCALE_FIT);
        EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    }
}

TEST_F(ScaledLayerTest, OtherModesNeitherScaleNorAnchor) {
    ScaledLayer* layer = layerFor(1080.0f, 2340.0f);
    // None of these values is FIT or FILL. The window is a tall one, where either of the two would
    // change a scale, so an unchanged node shows that the mode was passed over.
    for (int mode : {0, 3, -1}) {
        Node* wrapper = place(layer, static_cast<pro::ScaleMode>(mode), Vec2(5.0f, 6.0f),
                              pro::V_ANCHOR_TOP, pro::H_ANCHOR_RIGHT);
        EXPECT_EQ(wrapper->getPosition(), Vec2(5.0f, 6.0f));
        EXPECT_FLOAT_EQ(wrapper->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(wrapper->getScaleY(), 1.0f);
        Node* node = Node::create();
        node->setScale(2.0f, 3.0f);
        ScaledLayer::adjustNodeScale(node, static_cast<pro::ScaleMode>(mode));
        EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    }
}

TEST_F(ScaledLayerTest, AdjustedNodesKeepTheirOwnProportionsOnScreen) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        layerFor(shape.width, shape.height);
        const float sx = ScaledLayer::_scaleX;
        const float sy = ScaledLayer::_scaleY;
        for (pro::ScaleMode mode : {pro::SCALE_FIT, pro::SCALE_FILL}) {
            Node* node = Node::create();
            node->setScale(2.0f, 3.0f);
            ScaledLayer::adjustNodeScale(node, mode);
            const float s = mode == pro::SCALE_FIT ? std::min(sx, sy) : std::max(sx, sy);
            // The correction multiplies the scale the node already has: on 1080 × 2340 FIT turns
            // (2, 3) into (2, 2.46), seen as 3 and 4.5 pixels a point, still 2 to 3.
            EXPECT_NEAR(node->getScaleX() * sx, 2.0f * s, 1e-4f);
            EXPECT_NEAR(node->getScaleY() * sy, 3.0f * s, 1e-4f);
        }
    }
}

TEST_F(ScaledLayerTest, RootLayoutsAreFittedAndCentred) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        layerFor(shape.width, shape.height);
        const float sx = ScaledLayer::_scaleX;
        const float sy = ScaledLayer::_scaleY;
        RefPtr<Node> parent = Node::create();
        Node* root = Node::create();
        root->setContentSize(Size(720.0f, 1280.0f));
        ScaledLayer::addRootChild(parent.get(), root);
        ASSERT_EQ(root->getParent(), parent.get());

        // On 1080 × 2340 the layout is 1280 × 1.5 = 1920 pixels high, which leaves 420, or 210
        // above and 210 below. The margins take the node's position as its lower-left corner.
        const float s = std::min(sx, sy);
        const float left = root->getPositionX() * sx;
        const float bottom = root->getPositionY() * sy;
        const float right = shape.width - (root->getPositionX() + 720.0f * root->getScaleX()) * sx;
        const float top = shape.height - (root->getPositionY() + 1280.0f * root->getScaleY()) * sy;
        EXPECT_NEAR(root->getScaleX() * sx, s, 1e-4f);
        EXPECT_NEAR(root->getScaleY() * sy, s, 1e-4f);
        EXPECT_NEAR(left, right, 0.05f);
        EXPECT_NEAR(bottom, top, 0.05f);
        // The smaller margin may not fall below zero beyond rounding: a fitted layout is never cut
        // off.
        EXPECT_GE(std::min(left, bottom), -0.05f);
    }
}

TEST_F(ScaledLayerTest, ValuesAreComputedOnceForTheRun) {
    layerFor(1080.0f, 2340.0f);
    // The window changes but _rateYX is not zeroed, so the second layer must go on with the values
    // of the first window.
    Stage::getInstance().setFrameSize(Size(1536.0f, 2048.0f));
    RefPtr<ScaledLayer> later = ScaledLayer::create();
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.21875f);
    EXPECT_EQ(ScaledLayer::_screenSize, Size(1080.0f, 2340.0f));
}

TEST_F(ScaledLayerTest, NullAndAlreadyPlacedChildrenAreIgnored) {
    ScaledLayer* layer = layerFor(1080.0f, 2340.0f);
    layer->addChildLayout(nullptr, pro::SCALE_FIT, Vec2(), pro::V_ANCHOR_TOP, pro::H_ANCHOR_NONE,
                          0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    LogSink previous = setLogSink([](LogLevel, const std::string&, const std::string&) {});
    RefPtr<Node> owner = Node::create();
    Node* child = Node::create();
    owner->addChild(child);
    // The child has an owner already and must stay with it. The log is muted for this one call and
    // the previous sink goes back at once.
    layer->addChildLayout(child, pro::SCALE_FIT, Vec2(), pro::V_ANCHOR_TOP, pro::H_ANCHOR_NONE, 0);
    setLogSink(previous);
    EXPECT_EQ(child->getParent(), owner.get());
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    ScaledLayer::adjustNodeScale(nullptr, pro::SCALE_FIT);
    ScaledLayer::addRootChild(nullptr, Node::create());
    ScaledLayer::addRootChild(layer, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

} // namespace
