/*
 * Plays the dialog through taps, the back key and reward callbacks, then checks what came of it:
 * calls of the two injected actions, the coin total, the recorded Java calls and the dialog's
 * place in the tree. Apart from the last test, which only creates dialogs, each test gets a landed
 * dialog from open() and reads mContinues and mGiveUps, which the actions raise. Loops reuse one
 * fixture object, so a counter that must start at zero is reset in the loop and the old dialog
 * leaves the tree before the next round.
 */
#include "meta/OutOfMoveDialog.h"

#include "DialogFixture.h"
#include "meta/BalanceWatchers.h"
#include "meta/GetCoinDialog.h"

namespace {

using dialogtest::DialogFixture;

class OutOfMoveDialogTest : public DialogFixture {
protected:
    // A dialog with its actions counted, shown and landed.
    OutOfMoveDialog* open() {
        // The member keeps a reference, so the raw pointer handed out can still be asked for its
        // parent or shown state after the dialog has left the scene. A later call replaces that
        // reference with the new dialog's.
        mDialog = OutOfMoveDialog::create();
        mDialog->setContinueAction([this] { ++mContinues; });
        mDialog->setGiveUpAction([this] { ++mGiveUps; });
        showAndLand(mDialog.get());
        return mDialog.get();
    }

    RefPtr<OutOfMoveDialog> mDialog;
    int mContinues = 0;
    int mGiveUps = 0;
};

// The coin shop shown over `dialog`, if any.
GetCoinDialog* shopOver(Node* dialog) {
    // Only direct children are searched, and the first match wins. Null means that no shop is
    // attached.
    for (Node* node : dialog->getChildren()) {
        if (auto* shop = dynamic_cast<GetCoinDialog*>(node)) {
            return shop;
        }
    }
    return nullptr;
}

TEST_F(OutOfMoveDialogTest, ContinuingTakesNinetyCoinsOrOpensTheShopWhenTheyAreTooFew) {
    // The price is 90: with 89 coins nothing is taken and the shop opens, 90 goes exactly to 0,
    // and 250 leaves 160.
    const struct {
        int gold;
        int left;
        bool continued;
    } cases[] = {{89, 89, false}, {90, 0, true}, {250, 160, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        mContinues = 0;
        GameData::getInstance()->setTotalGold(c.gold);
        OutOfMoveDialog* dialog = open();
        EXPECT_EQ(textOf(dialog, "lbl_totalGold"), std::to_string(c.gold));
        tap(dialog->mContinueButton);
        EXPECT_EQ(GameData::getInstance()->getTotalGold(), c.left);
        EXPECT_EQ(textOf(dialog, "lbl_totalGold"), std::to_string(c.left));
        EXPECT_EQ(mContinues, c.continued ? 1 : 0);
        EXPECT_EQ(shopOver(dialog) != nullptr, !c.continued);
        EXPECT_EQ(dialog->isShown(), !c.continued);
        if (!c.continued) {
            // Coins bought in the shop show on the offer at once.
            GameData::getInstance()->addTotalGold(400);
            // The announcement follows the change of the total, and the label must then read 89 +
            // 400 = 489.
            BalanceWatchers::notifyChanged();
            EXPECT_EQ(textOf(dialog, "lbl_totalGold"), std::to_string(c.left + 400));
            shopOver(dialog)->removeFromParent();
        } else {
            // A second tap on a dialog that has already continued must not charge again: 160 has
            // to stay 160, not fall to 70.
            tap(dialog->mContinueButton);
            EXPECT_EQ(GameData::getInstance()->getTotalGold(), c.left) << "never taken twice";
            EXPECT_EQ(mContinues, 1);
        }
        dialog->removeFromParent();
    }
}

TEST_F(OutOfMoveDialogTest, TheVideoIsOfferedOnlyWhenOneIsReady) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        mSide.videoReady = ready;
        OutOfMoveDialog* dialog = open();
        EXPECT_EQ(dialog->isVideoOffered(), ready);
        ASSERT_NE(dialog->mVideoButton, nullptr);
        EXPECT_EQ(dialog->mVideoButton->isVisible(), ready);
        EXPECT_FLOAT_EQ(dialog->mContinueButton->getPositionX(), ready ? 222.0f : 360.0f);
        // The expected text ends in "succ" in one round and "fail" in the other, so each round
        // looks for its own string and finds it once.
        EXPECT_EQ(javaCallsWith(std::string("(\"outofmovevideoloaded\",\"") +
                                (ready ? "succ" : "fail") + "\")"),
                  1u);
        // In the round without a video this tap goes to the hidden button, which must ask for
        // nothing.
        tap(dialog->mVideoButton);
        EXPECT_EQ(javaCallsWith("showRewardVideoAds(2)"), ready ? 1u : 0u);
        EXPECT_EQ(javaCallsWith("(\"outofmovevideclicked\",\"play\")"), ready ? 1u : 0u);
        EXPECT_TRUE(dialog->isShown()) << "the dialog waits for the reward";
        dialog->removeFromParent();
    }
}

TEST_F(OutOfMoveDialogTest, TheVideosRewardClosesTheDialogAndContinuesOnce) {
    mSide.videoReady = true;
    OutOfMoveDialog* dialog = open();
    EXPECT_EQ(OutOfMoveDialog::_instance, dialog);
    tap(dialog->mVideoButton);
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
    step();
    EXPECT_EQ(mContinues, 1);
    EXPECT_FALSE(dialog->isShown());
    // A repeated reward, after the dialog has closed, must not raise the counter to 2.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
    step(20);
    EXPECT_EQ(mContinues, 1);
    EXPECT_EQ(mGiveUps, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Continuing by video costs no coins.
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 200);
}

// Giving up, by the button or the back key, ends in the lose dialog; a video that ends
// afterwards continues nothing.
TEST_F(OutOfMoveDialogTest, GivingUpLeadsToTheLoseDialogAndNeverToAContinue) {
    mSide.videoReady = true;
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        // Only this counter is reset. mContinues has to stay 0 through both rounds, so a stray
        // continue in the first would also show in the second.
        mGiveUps = 0;
        OutOfMoveDialog* dialog = open();
        tap(dialog->mVideoButton);
        if (backKey) {
            pressBackKey();
        } else {
            tap(dialog->mCloseButton);
        }
        // The reward comes after the player gave up but before the 20 frames below, so it must be
        // ignored while the dialog is on its way out.
        GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
        step(20);
        EXPECT_EQ(mGiveUps, 1);
        EXPECT_EQ(mContinues, 0);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(mScreenHeard.empty()) << mScreenHeard.front();
    }
}

TEST_F(OutOfMoveDialogTest, TheInstanceIsTheOpenDialogAndIsClearedWhenItGoes) {
    {
        RefPtr<OutOfMoveDialog> first = OutOfMoveDialog::create();
        EXPECT_EQ(OutOfMoveDialog::_instance, first.get());
        RefPtr<OutOfMoveDialog> second = OutOfMoveDialog::create();
        EXPECT_EQ(OutOfMoveDialog::_instance, second.get());
        // Letting go of the older dialog must not clear the pointer, which by now names the newer
        // one.
        first.reset();
        EXPECT_EQ(OutOfMoveDialog::_instance, second.get());
    }
    // Both local references are gone here. The frame lets the pool drop its own as well, and only
    // then must the pointer be null.
    step();
    EXPECT_EQ(OutOfMoveDialog::_instance, nullptr);
}

} // namespace
