#include "app/PositionConvert.h"

#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

namespace {

class PositionConvertTest : public ::testing::Test {
protected:
    void TearDown() override {
        Stage::getInstance().setFrameSize(Size(720, 1280));
        ReleasePool::getInstance().drain();
    }
};

TEST_F(PositionConvertTest, PanelRectangleLandsInWindowPixels) {
    // A 1080 × 1920 window: 1.5 pixels a point on both axes.
    Stage::getInstance().setFrameSize(Size(1080, 1920));
    Node* dialog = Node::create();
    dialog->setScale(0.5f);
    Node* panel = Node::create();
    panel->setContentSize(Size(400, 200));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(360, 640);
    dialog->addChild(panel);

    // The dialog halves everything: the panel's centre is at world (180, 320), its box
    // 400 × 200 in the dialog, so its top-left corner is 100 left and 50 up.
    const Vec2 corner = PositionConvert::convertToParent(dialog, panel);
    EXPECT_NEAR(corner.x, 80.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 370.0f, 1e-3f);

    const Rect ui = PositionConvert::convertToUI(dialog, panel);
    EXPECT_NEAR(ui.origin.x, 120.0f, 1e-3f);           // 80 × 1.5
    EXPECT_NEAR(ui.origin.y, 1920.0f - 555.0f, 1e-3f); // y flipped: 370 × 1.5 from the bottom
    EXPECT_NEAR(ui.size.width, 300.0f, 1e-3f);         // 400 × 0.5 × 1.5
    EXPECT_NEAR(ui.size.height, 150.0f, 1e-3f);
}

TEST_F(PositionConvertTest, NullNodesGiveNothing) {
    Node* node = Node::create();
    EXPECT_EQ(PositionConvert::convertToParent(nullptr, node), Vec2());
    EXPECT_EQ(PositionConvert::convertToUI(node, nullptr), Rect());
}

TEST_F(PositionConvertTest, ColoursPackAlphaFirst) {
    EXPECT_EQ(PositionConvert::rgb2int(Color4B(0x12, 0x34, 0x56, 0x78)), 0x78123456);
    EXPECT_EQ(PositionConvert::rgb2int(Color4B(255, 255, 255, 255)), -1);
    EXPECT_EQ(PositionConvert::rgb2int(Color4B(255, 0, 0, 0)), 0x00FF0000);
}

TEST_F(PositionConvertTest, SizesScaleByTheSmallerAxisAndTruncate) {
    // 1080 × 2340: 1.5 across, 1.828 down; sizes follow the narrower one.
    Stage::getInstance().setFrameSize(Size(1080, 2340));
    EXPECT_EQ(PositionConvert::convertSize(10.0f), 15);
    EXPECT_EQ(PositionConvert::convertSize(10.5f), 15);
    EXPECT_EQ(PositionConvert::convertSize(0.0f), 0);
}

} // namespace
