/*
 * Checks the dialog shown for a won level by building it from a fixed level and driving it frame
 * by frame. The score reaches the dialog through the target bar, not as an argument, so the helper
 * fills the bar before creating the dialog. The tests then follow the shown values, the timed star
 * entrance, the handover of the native advert, the three exits and the way to the coin shop.
 * Clicks, sounds and Java calls are counted by the fixture and checked as counts or differences.
 */
#include "meta/GameWinDialog.h"

#include "DialogFixture.h"
#include "bridge/NativeAdsNode.h"
#include "engine/scene/Sprite.h"
#include "meta/BalanceWatchers.h"
#include "meta/GetCoinDialog.h"

#include <functional>

namespace {

using dialogtest::DialogFixture;
using dialogtest::makeLevel;

// A won attempt at level 7 (stars at 1000, 2000 and 3000 points) with `score` points.
class GameWinDialogTest : public DialogFixture {
protected:
    // The score must be on the bar before createWithLevel runs, because the dialog's stars and
    // score label come from it. The returned pointer stays usable after the dialog leaves the
    // scene, since mDialog holds a reference until the next call replaces it.
    GameWinDialog* makeDialog(int score) {
        mLevel = makeLevel({{1, 10}, {72, 3}});
        TargetBar* bar = makeBar(mLevel.get());
        bar->mScore = score;
        bar->updateScore();
        mDialog =
            GameWinDialog::createWithLevel(mLevel.get(), NativeAdsNode::useNativeType(7, true));
        return mDialog.get();
    }

    // Declared before mDialog, so on destruction the dialog's reference is released first and the
    // level goes after it.
    std::unique_ptr<Level> mLevel;
    RefPtr<GameWinDialog> mDialog;
};

// Each star reached drops in from four times its size, 0.5 s after the one before, with a
// chime and a burst of sparks; the stars not reached never show.
TEST_F(GameWinDialogTest, TheStarsReachedFillInOneAfterTheOther) {
    const struct {
        int score;
        int stars;
    } cases[] = {{1200, 1}, {3100, 3}};
    // 1200 points pass only the 1000 mark, so stars 2 and 3 must stay hidden for all 90 frames;
    // 3100 points pass all three marks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        GameWinDialog* dialog = makeDialog(c.score);
        EXPECT_EQ(dialog->getShownStars(), c.stars);
        for (Sprite* star : dialog->mStarSprites) {
            ASSERT_NE(star, nullptr);
        }
        // The sound count runs on from one case to the next, so only the difference from here
        // belongs to this dialog.
        const size_t chimesBefore = plays("Star-Rating1.mp3");
        const float restScale = child<Sprite>(dialog, "star_slot1")->getScaleX();
        EXPECT_FLOAT_EQ(dialog->mStarSprites[0]->getScaleX(), 4.0f);
        dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
        // 90 frames are 1.5 s at 60 frames a second. The third star is due at frame 60, which
        // leaves 30 more frames to catch a star that shows wrongly.
        for (int frame = 1; frame <= 90; ++frame) {
            step();
            for (int k = 0; k < 3; ++k) {
                // Star k + 1 is due at k * 0.5 s: the first frame, frame 30, frame 60.
                const bool due = k < c.stars && frame >= (k == 0 ? 1 : 30 * k);
                EXPECT_EQ(dialog->mStarSprites[k]->isVisible(), due)
                    << "star " << k + 1 << " at frame " << frame;
            }
        }
        EXPECT_FLOAT_EQ(dialog->mStarSprites[0]->getScaleX(), restScale);
        EXPECT_EQ(plays("Star-Rating1.mp3") - chimesBefore, static_cast<size_t>(c.stars));
        // The bar is a separate node reached through getInstance, so it is removed as well before
        // the next case builds its own.
        dialog->removeFromParent();
        TargetBar::getInstance()->removeFromParent();
    }
}

TEST_F(GameWinDialogTest, ShowsTheLevelTheScoreTheTargetsAllReachedAndTheCoins) {
    GameData::getInstance()->setTotalGold(321);
    GameWinDialog* dialog = makeDialog(2500);
    expectNoWarnings();
    EXPECT_EQ(textOf(dialog, "lbl_level"), "level 7");
    EXPECT_EQ(textOf(dialog, "lbl_score"), "2500");
    EXPECT_EQ(textOf(dialog, "lbl_totalGold"), "321");
    // 2500 points lie between the 2000 and 3000 marks, which gives two stars.
    EXPECT_EQ(dialog->getShownStars(), 2);
    EXPECT_EQ(dialog->getShownScore(), 2500);
    EXPECT_EQ(dialog->getShownCoins(), 321);
    EXPECT_EQ(dialog->getMode(), 2);
    const std::vector<TargetNode*> row = targetRow(dialog);
    ASSERT_EQ(row.size(), 2u);
    for (TargetNode* node : row) {
        // The level asked for 10 and 3 pieces, but a won level shows nothing left to collect:
        // count 0 and a visible done mark.
        EXPECT_EQ(node->mCount, 0);
        EXPECT_FALSE(node->mFailed);
        ASSERT_NE(node->mDoneMark, nullptr);
        EXPECT_TRUE(node->mDoneMark->isVisible());
    }
    EXPECT_FALSE(child<Node>(dialog, "image_bp_table")->isVisible());

    GameData::getInstance()->addTotalGold(9);
    // The label is read only after updateGold, which brings it to 321 + 9 = 330.
    dialog->updateGold();
    EXPECT_EQ(textOf(dialog, "lbl_totalGold"), "330");
}

TEST_F(GameWinDialogTest, TheAdvertIsHandedOverOnceShownAndTakenBackAsTheCloseBegins) {
    GameWinDialog* dialog = makeDialog(1200);
    ASSERT_NE(dialog->mNativeNode, nullptr);
    EXPECT_FALSE(dialog->mNativeNode->isVisible());
    dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    // The slide-in lasts 48 frames, so 47 steps stop one frame short of the handover and the next
    // step triggers it.
    step(47);
    EXPECT_EQ(javaCallsWith("showNativeAds"), 0u) << "not while it slides in";
    step(1);
    ASSERT_EQ(javaCallsWith("showNativeAds"), 1u);
    ASSERT_NE(dialog->getNativeAd(), nullptr);
    EXPECT_FALSE(dialog->getNativeAd()->getLayout().empty());
    EXPECT_TRUE(dialog->mNativeNode->isVisible());

    tap(dialog->mCloseButton);
    // Checked before another frame runs: the advert is taken back by the tap itself, not when the
    // slide-out ends. The count is read again after the removal to show that leaving the scene
    // does not hide it twice.
    EXPECT_EQ(javaCallsWith("hideNativeAds"), 1u);
    EXPECT_EQ(dialog->getNativeAd(), nullptr);
    step(30);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(javaCallsWith("hideNativeAds"), 1u);
    EXPECT_EQ(javaCallsWith("showNativeAds"), 1u);
}

TEST_F(GameWinDialogTest, EachButtonReportsItselfClosesTheDialogAndLeadsOn) {
    const struct {
        const char* button;
        const char* label;
        std::function<void(GameWinDialog*, Popup::Callback)> install;
    } cases[] = {
        {"btn_continue", "next",
         [](GameWinDialog* d, Popup::Callback a) { d->setNextAction(std::move(a)); }},
        {"btnReplay", "retry_win",
         [](GameWinDialog* d, Popup::Callback a) { d->setReplayAction(std::move(a)); }},
        {"btn_close", "close",
         [](GameWinDialog* d, Popup::Callback a) { d->setMapAction(std::move(a)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GameWinDialog* dialog = makeDialog(1200);
        int runs = 0;
        // The sum tells the failures apart: 1 means one run with the close already begun, 2 means
        // two such runs, and 100 or more means the action ran while the dialog still counted as
        // shown.
        c.install(dialog, [&runs, dialog] { runs += dialog->isShown() ? 100 : 1; });
        showAndLand(dialog);
        const size_t clicksBefore = clicks();
        tap(child<Button>(dialog, c.button));
        step(20);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(clicks() - clicksBefore, 1u);
        // Java calls are counted over the whole test, and a count of 1 works here because each
        // case reports a different label.
        EXPECT_EQ(javaCallsWith(std::string("(\"click_winlose_button\",\"") + c.label + "\")"), 1u);
        EXPECT_EQ(dialog->getParent(), nullptr);
        TargetBar::getInstance()->removeFromParent();
    }
}

TEST_F(GameWinDialogTest, TheCoinsLeadToTheShopOverTheDialogAndShowWhatIsBoughtThere) {
    GameWinDialog* dialog = makeDialog(1200);
    showAndLand(dialog);
    tap(dialog->mAddGoldButton);
    EXPECT_EQ(clicks(), 1u);
    ASSERT_NE(GetCoinDialog::_instance, nullptr);
    EXPECT_EQ(GetCoinDialog::_instance->getParent(), dialog);
    EXPECT_TRUE(GetCoinDialog::_instance->getMask()->isVisible()) << "the dialog below is dimmed";
    EXPECT_TRUE(dialog->isShown());
    // The purchase is imitated by changing the balance and then telling the watchers, which is how
    // the dialog under the shop learns of it. The starting 200 plus 1000 gives 1200.
    GameData::getInstance()->addTotalGold(1000);
    BalanceWatchers::notifyChanged();
    EXPECT_EQ(textOf(dialog, "lbl_totalGold"), "1200");
    EXPECT_EQ(dialog->getShownCoins(), 1200);
}

} // namespace
