/*
 * Checks the banner that announces a level's targets, which drops in from above, stays for a
 * second and leaves downwards by itself. Without input between the steps this takes 48 + 60 + 60 =
 * 168 frames, and the tests look just before and just after these limits. They also check where
 * the targets are placed and that a level of two boards shows the target bar's step label when the
 * banner is done.
 */
#include "meta/LevelTaskDialog.h"

#include "DialogFixture.h"

namespace {

using dialogtest::DialogFixture;
using dialogtest::makeLevel;

class LevelTaskDialogTest : public DialogFixture {};

TEST_F(LevelTaskDialogTest, DropsInStaysASecondDropsOutAndLeavesTakingTouchesButNotTheBackKey) {
    auto level = makeLevel({{1, 10}});
    RefPtr<LevelTaskDialog> banner = LevelTaskDialog::createWithLevel(level.get());
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->getMask()->isVisible());
    int shows = 0;
    banner->setShowCallback([&shows] { ++shows; });
    banner->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    // The banner starts 1280 above its resting place at 0 and ends at -1280, so it crosses the
    // screen in one direction.
    EXPECT_EQ(banner->getPositionY(), 1280.0f);

    step(48);
    EXPECT_NEAR(banner->getPositionY(), 0.0f, 1e-3f);
    tapAt(Vec2(360.0f, 200.0f));
    pressBackKey();
    EXPECT_TRUE(mScreenHeard.empty()) << mScreenHeard.front();
    step(56);
    EXPECT_NEAR(banner->getPositionY(), 0.0f, 1e-3f) << "a second's stay, to frame 108";
    EXPECT_EQ(banner->getParent(), mScene);
    // The plain steps here add up to 166 frames, while the step-label test counts 168 with no tap
    // or key in between. Changing the input above can therefore shift these counts.
    step(61);
    EXPECT_EQ(banner->getParent(), mScene);
    step(1);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_NEAR(banner->getPositionY(), -1280.0f, 1e-3f);
    EXPECT_EQ(shows, 0);
    // The same spot as before: the screen hears this touch now, which shows that the banner was
    // what held back the first one.
    tapAt(Vec2(360.0f, 200.0f));
    EXPECT_EQ(mScreenHeard, std::vector<std::string>{"touch"});
}

// Fewer than four targets are moved to the middle of the screen; four fill the row.
TEST_F(LevelTaskDialogTest, TheTargetsAreCentredOnTheScreenWhateverTheirCount) {
    // World x for one to four targets. They are 110 apart and centred on 360, so the first stands
    // at 360 - 55 * (n - 1): for four targets 360 - 165 = 195.
    const std::vector<std::vector<float>> rows = {
        {360.0f}, {305.0f, 415.0f}, {250.0f, 360.0f, 470.0f}, {195.0f, 305.0f, 415.0f, 525.0f}};
    for (size_t n = 1; n <= rows.size(); ++n) {
        std::vector<std::pair<int, int>> targets;
        for (size_t k = 0; k < n; ++k) {
            targets.push_back({static_cast<int>(k) + 1, 4});
        }
        auto level = makeLevel(targets);
        RefPtr<LevelTaskDialog> banner = LevelTaskDialog::createWithLevel(level.get());
        const std::vector<TargetNode*> row = targetRow(banner.get(), "targetBoxNode");
        ASSERT_EQ(row.size(), n);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(row[k]->convertToWorldSpace(Vec2()).x, rows[n - 1][k], 1e-3f)
                << n << " targets, #" << k;
            EXPECT_FLOAT_EQ(row[k]->getPositionY(), 0.0f);
            EXPECT_FLOAT_EQ(row[k]->getScaleX(), 1.5f);
            EXPECT_EQ(row[k]->mCount, 4);
        }
        for (const char* name : {"task1", "task2", "task3", "task4"}) {
            // The layout's own task nodes must be gone from the tree, not just hidden.
            EXPECT_EQ(Node::findByName(banner.get(), name), nullptr) << name;
        }
    }
}

TEST_F(LevelTaskDialogTest, OnALevelOfTwoBoardsTheStepLabelAppearsAndJumpsOnceTheBannerHasGone) {
    for (int boards : {1, 2}) {
        auto level = makeLevel({{1, 10}});
        // The board count is set before the bar and the banner are built from the level.
        level->mBoardCount = boards;
        TargetBar* bar = makeBar(level.get());
        ASSERT_NE(bar->mStepLabel, nullptr);
        RefPtr<LevelTaskDialog> banner = LevelTaskDialog::createWithLevel(level.get());
        banner->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
        step(167);
        EXPECT_FALSE(bar->mStepLabel->isVisible()) << boards << " boards";
        step(1);
        EXPECT_EQ(bar->mStepLabel->isVisible(), boards == 2) << boards << " boards";
        // Read in the frame in which the label may appear, before the jump moves it, so it serves
        // as the place to return to.
        const Vec2 rest = bar->mStepLabel->getPosition();
        step(10);
        if (boards == 2) {
            EXPECT_GT(bar->mStepLabel->getPositionY(), rest.y + 1.0f) << "in a jump";
        }
        step(60);
        EXPECT_EQ(bar->mStepLabel->getPosition(), rest);
        bar->removeFromParent();
    }
}

} // namespace
