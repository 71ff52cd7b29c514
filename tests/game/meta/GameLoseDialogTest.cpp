/*
 * Checks the dialog for a lost level in two steps: what it displays once created, and what its two
 * buttons set off. The fixture prepares a level and a target bar, and the first test moves the bar
 * on before creating the dialog. The second test shows a fresh dialog per button and counts
 * callbacks and Java calls.
 */
#include "meta/GameLoseDialog.h"

#include "DialogFixture.h"

namespace {

using dialogtest::DialogFixture;
using dialogtest::makeLevel;

class GameLoseDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        mLevel = makeLevel({{1, 10}, {2, 5}, {3, 4}});
        mBar = makeBar(mLevel.get());
    }

    std::unique_ptr<Level> mLevel;
    TargetBar* mBar = nullptr;
};

TEST_F(GameLoseDialogTest, ShowsTheLevelTheScoreAndMarksOnlyTheTargetsStillMissing) {
    // The yellows were all collected, two blues of four.
    for (int i = 0; i < 5; ++i) {
        mBar->notifyTargetStateChanged(1);
    }
    // The argument is a position counted from zero, not a target id: position 2 is id 3, whose
    // count falls from 4 to 2.
    mBar->notifyTargetStateChanged(2);
    mBar->notifyTargetStateChanged(2);
    mBar->mScore = 880;
    // Score and progress must be set by now, since create() takes no arguments and the labels are
    // read straight afterwards.
    RefPtr<GameLoseDialog> dialog = GameLoseDialog::create();
    expectNoWarnings();
    EXPECT_EQ(textOf(dialog.get(), "lbl_level"), "Level 7");
    EXPECT_EQ(textOf(dialog.get(), "lbl_score"), "880");
    EXPECT_EQ(textOf(dialog.get(), "lbl_totalGold"), "200");
    EXPECT_EQ(dialog->getShownStars(), 0);
    EXPECT_EQ(dialog->getShownScore(), 880);
    EXPECT_EQ(dialog->getShownCoins(), 200);
    const std::vector<TargetNode*> row = targetRow(dialog.get());
    // Stops the test on a wrong size, so the loop below cannot index past the row.
    ASSERT_EQ(row.size(), 3u);
    const struct {
        CandyAndTargetID id;
        int count;
        bool failed;
    } expected[] = {{1, 10, true}, {2, 0, false}, {3, 2, true}};
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->mTargetId, expected[i].id) << i;
        EXPECT_EQ(row[i]->mCount, expected[i].count) << i;
        EXPECT_EQ(row[i]->mFailed, expected[i].failed) << i;
    }
    EXPECT_FALSE(child<Node>(dialog.get(), "image_bp_table")->isVisible());
}

TEST_F(GameLoseDialogTest, ReplayAndCloseReportThemselvesCloseAndLeadOn) {
    for (const char* button : {"btnReplay", "btn_close"}) {
        SCOPED_TRACE(button);
        RefPtr<GameLoseDialog> dialog = GameLoseDialog::create();
        int replays = 0;
        int maps = 0;
        dialog->setReplayAction([&replays] { ++replays; });
        dialog->setMapAction([&maps] { ++maps; });
        showAndLand(dialog.get());
        tap(child<Button>(dialog.get(), button));
        step(20);
        const bool replay = std::string(button) == "btnReplay";
        EXPECT_EQ(replays, replay ? 1 : 0);
        EXPECT_EQ(maps, replay ? 0 : 1);
        // Both rounds share one fixture, so each looks for its own word.
        EXPECT_EQ(javaCallsWith(replay ? "\"retry_lose\"" : "\"close\""), 1u);
        // The RefPtr keeps the dialog alive after it has left its parent.
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

} // namespace
