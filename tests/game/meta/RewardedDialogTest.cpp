/*
 * Checks the booster draw, the state of the watch button and the payout of a rewarded video. The
 * tests steer the dialog from outside: answers of the local Java side decide whether a video
 * exists, the test clock moves the countdown, and rewards are injected through GGBridge. A payout
 * needs a press of the button first, and results are read a frame after the reward is injected.
 */
#include "meta/RewardedDialog.h"

#include "ShopFixture.h"
#include "engine/core/Random.h"
#include "engine/scene/Sprite.h"
#include "meta/ShopTables.h"

#include <map>
#include <string>
#include <vector>

namespace {

class RewardedDialogTest : public ShopFixture {
protected:
    RewardedDialog* open() {
        RewardedDialog* dialog = RewardedDialog::create();
        dialog->setRewardCallback([this](int type) { mRewarded.push_back(type); });
        return show(dialog);
    }
    static Button* watch(RewardedDialog* dialog) {
        return find<Button>(dialog->getLayoutRoot(), "btn_OK");
    }

    std::vector<int> mRewarded;
};

TEST_F(RewardedDialogTest, TheBoosterOnOfferIsAlwaysOneOfTheFourAndTheHammerTwiceAsOften) {
    // A set seed makes the 500 draws the same on every run, so the frequency check below cannot
    // fail by chance.
    Random::getInstance().seed(Random::DEFAULT_SEED);
    std::map<int, int> offered;
    for (int i = 0; i < 500; ++i) {
        RewardedDialog* dialog = RewardedDialog::create();
        offered[dialog->getBoosterType()]++;
        // The picture is the offered booster's.
        auto* picture = find<Sprite>(dialog->getLayoutRoot(), "img_rewarded_type");
        ASSERT_EQ(picture->getSpriteFrame(),
                  SpriteFrameCache::getInstance().findFrame(
                      ShopTables::getBoosterRewardIcon(dialog->getBoosterType())));
    }
    ASSERT_EQ(offered.size(), 4u);
    // The map is ordered, so four different integer keys with 1 as the lowest and 4 as the highest
    // must be exactly 1, 2, 3 and 4.
    EXPECT_EQ(offered.begin()->first, 1);
    EXPECT_EQ(offered.rbegin()->first, 4);
    for (int type = 2; type <= 4; ++type) {
        // Expected 200 hammers and 100 of each other in 500 draws.
        EXPECT_GT(offered[1], offered[type] * 3 / 2) << type;
    }
}

TEST_F(RewardedDialogTest, WatchIsEnabledOnlyWithAVideoAfterTheCountdown) {
    RewardedDialog* dialog = open();
    EXPECT_FALSE(watch(dialog)->isEnabled());
    EXPECT_EQ(text(dialog->getLayoutRoot(), "btn_OK/Text_1"), "No Ads");
    EXPECT_TRUE(made(takeCalls(), "AppActivity.sendStatsLogEvent(\"enter_giftbox\",\"\")"));
    dialog->close(nullptr);
    settle();

    answer("hasRewardVideoAds", true);
    EXPECT_TRUE(watch(open())->isEnabled());
    // Starts the countdown at the test clock's present time. After 899 seconds the button is still
    // disabled, and one second more, 900 in all, enables it.
    data().videoAdsWatch();
    mClock.advance(899);
    RewardedDialog* waiting = open();
    EXPECT_FALSE(watch(waiting)->isEnabled());
    EXPECT_EQ(text(waiting->getLayoutRoot(), "btn_OK/Text_1"), "Watch")
        << "a countdown, not no ads";
    mClock.advance(1);
    EXPECT_TRUE(watch(open())->isEnabled());
}

TEST_F(RewardedDialogTest, TheVideoItAskedForGivesOneBoosterOnceAndRestartsTheCountdown) {
    answer("hasRewardVideoAds", true);
    RewardedDialog* dialog = open();
    const int type = dialog->getBoosterType();
    const int stock = data().getBoosterCount(type);
    // A reward before anything was asked for is dropped.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_BOOSTER);
    step();
    EXPECT_EQ(data().getBoosterCount(type), stock);
    EXPECT_TRUE(dialog->isShown());

    // Empties the call log, so the checks that follow see only what the press and the reward
    // cause.
    takeCalls();
    press(dialog->getLayoutRoot(), "btn_OK");
    EXPECT_FALSE(watch(dialog)->isEnabled());
    EXPECT_TRUE(made(takeCalls(), "AdsController.showRewardVideoAds(4)"));
    // Two rewards arrive before the next frame, yet the stock may grow by one only, and the
    // callback list must hold a single entry.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_BOOSTER);
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_BOOSTER);
    step();
    EXPECT_EQ(data().getBoosterCount(type), stock + 1);
    EXPECT_EQ(mRewarded, std::vector<int>{type});
    EXPECT_FALSE(dialog->isShown());
    // The clock has not moved since the reward, so the full cooldown is still left.
    EXPECT_EQ(data().getVideoAdsCountdown(), GameData::VIDEO_ADS_COOLDOWN);
    EXPECT_TRUE(made(takeCalls(), "AppActivity.sendStatsLogEvent(\"click_giftbox_get\",\"\")"));
    settle();
    // Closed: a late reward goes nowhere.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_BOOSTER);
    step();
    EXPECT_EQ(data().getBoosterCount(type), stock + 1);
    EXPECT_EQ(RewardedDialog::_instance, nullptr);
}

TEST_F(RewardedDialogTest, CloseBumpsTheButtonBeforeItCloses) {
    RewardedDialog* dialog = open();
    auto* close = find<Button>(dialog->getLayoutRoot(), "btn_close");
    const float scale = close->getScaleX();
    press(dialog->getLayoutRoot(), "btn_close");
    // The press has already stepped one frame, so this looks at the third frame, in the middle of
    // the bump. Six frames later the button is back at its old scale and the dialog has closed.
    step(2);
    EXPECT_GT(close->getScaleX(), scale);
    EXPECT_TRUE(dialog->isShown());
    step(6);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FLOAT_EQ(close->getScaleX(), scale);
}

} // namespace
