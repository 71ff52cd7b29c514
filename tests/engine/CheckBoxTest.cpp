/*
 * Taps a check box through the input router and checks its state, its callbacks and the quads it
 * draws. The selection and click callbacks append to one log, so their order can be compared as
 * well as their number. A tap changes the state and reports it, whereas setSelected changes it
 * silently.
 */
#include "engine/ui/CheckBox.h"

#include "ArtFixture.h"
#include "engine/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 30 × 30 box with a 10 × 10 mark, centred at (100, 100), logging its events.
class CheckBoxTest : public ArtFixture {
protected:
    void SetUp() override {
        ArtFixture::SetUp();
        LayoutLoader::clearCache();
        const auto white = [](int, int) { return Color4B(255, 255, 255, 255); };
        writePng("ui/box.png", 30, 30, white);
        writePng("ui/mark.png", 10, 10, white);
        mBox = CheckBox::create("ui/box.png", "ui/mark.png");
        mBox->setPosition(100, 100);
        mBox->setSelectionCallback([this](CheckBox* sender, CheckBoxEvent event) {
            EXPECT_EQ(sender, mBox);
            mLog.push_back(event == CheckBoxEvent::Selected ? "selected" : "unselected");
        });
        mBox->setClickCallback([this](Control*) { mLog.push_back("click"); });
        mScene->addChild(mBox);
    }

    void TearDown() override {
        LayoutLoader::clearCache();
        ArtFixture::TearDown();
    }

    // Press and release are handled in separate steps, and both land on the same point.
    void tap(Vec2 point = Vec2(100, 100)) {
        Stage::getInstance().getInputRouter().queueTouch(TouchPhase::Began, point);
        step();
        Stage::getInstance().getInputRouter().queueTouch(TouchPhase::Ended, point);
        step();
    }

    size_t quadsDrawn() const {
        size_t count = 0;
        for (const RenderCommand& c : Stage::getInstance().getRenderer().getCommands()) {
            count += c.type == RenderCommandType::TexturedQuad ? 1 : 0;
        }
        return count;
    }

    CheckBox* mBox = nullptr;
    std::vector<std::string> mLog;
};

TEST_F(CheckBoxTest, ATapTogglesAndReportsTheNewStateBeforeTheClick) {
    tap();
    EXPECT_TRUE(mBox->isSelected());
    tap();
    EXPECT_FALSE(mBox->isSelected());
    EXPECT_EQ(mLog, (std::vector<std::string>{"selected", "click", "unselected", "click"}));
    // The box covers x 85..115, so a tap at 130 misses and the log keeps its four entries.
    tap(Vec2(130, 100));
    EXPECT_EQ(mLog.size(), 4u);
}

TEST_F(CheckBoxTest, SettingFromCodeTellsNobody) {
    mBox->setSelected(true);
    EXPECT_TRUE(mBox->isSelected());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(CheckBoxTest, ACallbackMayUntickTheBoxAgain) {
    // A booster with no stock opens the shop and leaves its box unticked.
    mBox->setSelectionCallback([this](CheckBox* sender, CheckBoxEvent event) {
        mLog.push_back(event == CheckBoxEvent::Selected ? "selected" : "unselected");
        // This does not call back into the handler, since setting the state from code reports
        // nothing.
        sender->setSelected(false);
    });
    tap();
    EXPECT_FALSE(mBox->isSelected());
    tap();
    // The second tap reports "selected" again because the first left the box unticked. The click
    // still follows each time.
    EXPECT_EQ(mLog, (std::vector<std::string>{"selected", "click", "selected", "click"}));
}

TEST_F(CheckBoxTest, DisabledItIgnoresTapsAndGreys) {
    mBox->setEnabled(false);
    tap();
    EXPECT_FALSE(mBox->isSelected());
    EXPECT_TRUE(mLog.empty());
    const auto& commands = Stage::getInstance().getRenderer().getCommands();
    ASSERT_FALSE(commands.empty());
    // The first command is the lowest quad, the box itself, and a red below 1 shows it greyed.
    EXPECT_LT(commands.front().color.r, 1.0f);
}

TEST_F(CheckBoxTest, TheMarkShowsOnlyWhileSelected) {
    step();
    // One quad is the box alone; selecting it adds the mark as a second.
    EXPECT_EQ(quadsDrawn(), 1u);
    mBox->setSelected(true);
    step();
    EXPECT_EQ(quadsDrawn(), 2u);
}

} // namespace
