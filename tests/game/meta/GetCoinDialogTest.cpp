/*
 * Drives the coin shop in its two forms, with the platform's answers given by the test. When
 * in-app purchase is available the shop lists five priced packs and perhaps a video pack;
 * otherwise it lists two advert offers with a cool-down. An answer has to be set before the shop
 * is opened, since the layout is chosen from it. Purchases and video rewards come back through
 * GGBridge calls, followed by one frame before the balance is read. The balance starts at 200
 * coins, which the expected totals build on.
 */
#include "meta/GetCoinDialog.h"

#include "ShopFixture.h"
#include "bridge/CoinPack.h"
#include "meta/BalanceWatchers.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class GetCoinDialogTest : public ShopFixture {
protected:
    // Opening the shop makes platform calls of its own, such as the entershop report. They are
    // dropped here, so a later takeCalls returns only what the test caused.
    GetCoinDialog* openShop(bool showBalance = true) {
        GetCoinDialog* shop = show(GetCoinDialog::create(showBalance));
        takeCalls();
        return shop;
    }
};

TEST_F(GetCoinDialogTest, TheStoreLayoutListsTheFivePacksWithTheirBonus) {
    answer("isUseIab", true);
    GetCoinDialog* shop = openShop();
    ASSERT_TRUE(shop->isPurchaseLayout());
    EXPECT_EQ(shop->getLayoutName(), "CoinShop");
    // The rows run from the largest pack to the smallest: pack1 holds 5200 coins and pack5 holds
    // 200. Row n is compared with rows[n - 1].
    const struct {
        const char* coins;
        const char* price;
        const char* bonus; // null: the row has no flag
    } rows[] = {
        {"5200", "US$ 19.99", "+30%"}, {"2400", "US$ 9.99", "+20%"}, {"1100", "US$ 4.99", "+10%"},
        {"400", "US$ 1.99", nullptr},  {"200", "US$ 0.99", nullptr},
    };
    for (int n = 1; n <= 5; ++n) {
        const std::string row = "pack" + std::to_string(n);
        SCOPED_TRACE(row);
        const auto& expected = rows[n - 1];
        Node* root = shop->getLayoutRoot();
        EXPECT_EQ(text(root, row + "/lbl_count"), expected.coins);
        EXPECT_EQ(text(root, row + "/button/lbl"), expected.price);
        if (expected.bonus) {
            EXPECT_EQ(text(root, row + "/img_flag/lbl"), expected.bonus);
        } else {
            // A pack without a bonus must have no flag node at all; a hidden one would fail here.
            EXPECT_EQ(find(root, row + "/img_flag"), nullptr);
        }
    }
    EXPECT_EQ(text(shop->getLayoutRoot(), "lbl_totalGold"), "200");
    EXPECT_TRUE(find(shop->getLayoutRoot(), "nodeTotalGold")->isVisible());
    // No video is ready: the video pack stays out of sight.
    EXPECT_FALSE(find(shop->getLayoutRoot(), "pack_video")->isVisible());
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(GetCoinDialogTest, EachPackBoughtIsCreditedOnceAndClosesTheShop) {
    answer("isUseIab", true);
    for (int entry = 0; entry < CoinPack::COUNT; ++entry) {
        const CoinPack& pack = CoinPack::get(entry);
        SCOPED_TRACE(pack.productId);
        GetCoinDialog* shop = openShop();
        // The map's coin label stands for every screen that shows the balance.
        std::vector<int> mapLabel;
        // The fixture's address is the key under which the watcher is added and removed. It has to
        // be removed before the pass ends, because the callback writes to mapLabel, a local of
        // this pass.
        BalanceWatchers::add(this, [&mapLabel] { mapLabel.push_back(data().getTotalGold()); });
        const int before = data().getTotalGold();

        // Entries count from 0 and the layout's nodes from 1, so entry 0 is bought with the button
        // of pack1.
        press(shop->getLayoutRoot(), "pack" + std::to_string(entry + 1) + "/button");
        const std::string product = std::string("\"") + pack.productId + "\"";
        // The whole list is compared, so any further call, or the same two in another order, fails
        // the test.
        EXPECT_EQ(takeCalls(),
                  (std::vector<std::string>{
                      "AppActivity.buyProduct(" + product + ")",
                      "AppActivity.sendStatsLogEvent(\"click_iap_shop_type\"," + product + ")"}));
        EXPECT_EQ(data().getTotalGold(), before) << "nothing before the store answers";

        GGBridge::onNativePayFinish(pack.productId);
        step();
        EXPECT_EQ(data().getTotalGold(), before + pack.coins);
        EXPECT_FALSE(shop->isShown()) << "the shop closes";
        EXPECT_FALSE(mapLabel.empty());
        // The watcher may run more than once; what matters is that its last run already saw the
        // credited balance.
        EXPECT_EQ(mapLabel.back(), before + pack.coins);
        const std::vector<std::string> calls = takeCalls();
        EXPECT_TRUE(
            made(calls, "AppActivity.sendStatsLogEvent(\"iab_succ_type\"," + product + ")"));
        char payInfo[64];
        // The expected text is built with %g, whose six significant digits print a price of 19.99
        // without the tail that a conversion to double can bring to light.
        std::snprintf(payInfo, sizeof payInfo, "AppActivity.sendStatsPayInfo(%g,%d)",
                      static_cast<double>(pack.price), pack.coins);
        EXPECT_TRUE(made(calls, payInfo));
        settle();
        EXPECT_TRUE(dialogs().empty());

        // The store sends its answer again: the purchase was credited already.
        GGBridge::onNativePayFinish(pack.productId);
        step();
        EXPECT_EQ(data().getTotalGold(), before + pack.coins);
        BalanceWatchers::remove(this);
    }
    // Buying also leaves a lasting mark in the store, separate from the coin balance.
    EXPECT_TRUE(mStore.getBoolForKey("has_iab", false));
}

TEST_F(GetCoinDialogTest, AFailedPurchaseCreditsNothingAndTheShopStaysOpen) {
    answer("isUseIab", true);
    GetCoinDialog* shop = openShop();
    press(shop->getLayoutRoot(), "pack2/button");
    // A cancelled or failed purchase never calls back.
    step(120);
    EXPECT_EQ(data().getTotalGold(), 200);
    EXPECT_TRUE(shop->isShown());
    EXPECT_EQ(dialogs(), std::vector<std::string>{"CoinShop"});
}

TEST_F(GetCoinDialogTest, TheVideoPackPaysNinetyCoinsForTheVideoItAskedForOnce) {
    answer("isUseIab", true);
    answer("hasRewardVideoAds", true);
    GetCoinDialog* shop = openShop();
    Node* video = find(shop->getLayoutRoot(), "pack_video");
    ASSERT_TRUE(video->isVisible());
    EXPECT_EQ(text(video, "lbl_count"), "90");

    // A reward nobody in the shop asked for is dropped.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_SHOP_COINS);
    step();
    EXPECT_EQ(data().getTotalGold(), 200);
    EXPECT_EQ(mLog.warnings().size(), 1u);

    // The press is what entitles the shop to a single reward, and the button is disabled from then
    // on. Of the two rewards that follow only the first pays: 200 + 90 = 290.
    press(video, "button");
    EXPECT_FALSE(find<Button>(video, "button")->isEnabled());
    EXPECT_TRUE(made(takeCalls(), "AdsController.showRewardVideoAds(1)"));
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_SHOP_COINS);
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_SHOP_COINS);
    step();
    EXPECT_EQ(data().getTotalGold(), 290) << "one video, one reward";
    EXPECT_TRUE(made(takeCalls(), "AppActivity.sendStatsLogEvent(\"video_finish_type\",\"\")"));
    EXPECT_TRUE(shop->isShown()) << "a video reward leaves the shop open";
}

TEST_F(GetCoinDialogTest, AdvertOffersCountDownFifteenMinutesAfterTheirUse) {
    // Purchase is not enabled and only an interstitial is ready, so the advert layout comes up
    // with the first offer open and the video offer closed.
    answer("hasInterstitial", true);
    GetCoinDialog* shop = openShop();
    ASSERT_FALSE(shop->isPurchaseLayout());
    EXPECT_EQ(shop->getLayoutName(), "CoinShopAds");
    Node* root = shop->getLayoutRoot();
    auto* free = find<Button>(root, "pack1/button");
    auto* video = find<Button>(root, "pack2/button");
    EXPECT_EQ(text(root, "pack1/lbl_count"), "15");
    EXPECT_EQ(text(root, "pack2/lbl_count"), "90");
    EXPECT_EQ(text(root, "pack1/button/lbl"), "Free Get");
    EXPECT_TRUE(free->isEnabled());
    EXPECT_EQ(text(root, "pack2/button/lbl"), "No Ads") << "no video is ready";
    EXPECT_FALSE(video->isEnabled());

    press(root, "pack1/button");
    // This offer pays on the press, 200 + 15 = 215, without waiting for a callback from the
    // advert.
    EXPECT_EQ(data().getTotalGold(), 215);
    const std::vector<std::string> calls = takeCalls();
    EXPECT_TRUE(made(calls, "AppActivity.sendStatsLogEvent(\"click_shop_type\",\"button0\")"));
    EXPECT_TRUE(made(calls, "AdsController.delayShowInterstitial(0,0)"));
    EXPECT_FALSE(free->isEnabled());
    EXPECT_EQ(text(root, "pack1/button/lbl"), "15:00");
    EXPECT_EQ(text(root, "lbl_totalGold"), "215");

    // The once-a-second refresh counts the time left down.
    mClock.advance(61);
    step(60);
    EXPECT_EQ(text(root, "pack1/button/lbl"), "13:59");
    EXPECT_FALSE(free->isEnabled());
    // A clock set back an hour never makes the wait longer than the cool-down.
    mClock.advance(-HOUR);
    step(60);
    EXPECT_EQ(text(root, "pack1/button/lbl"), "15:00");
    // This undoes the hour and adds 900 s, so the clock stands 961 s after the use and the
    // cool-down is over.
    mClock.advance(HOUR + 900);
    step(60);
    EXPECT_EQ(text(root, "pack1/button/lbl"), "Free Get");
    EXPECT_TRUE(free->isEnabled());
    // The end of the cool-down is not enough: with no interstitial ready the offer closes again,
    // under another label than the countdown.
    answer("hasInterstitial", false);
    step(60);
    EXPECT_EQ(text(root, "pack1/button/lbl"), "No Ads");
    EXPECT_FALSE(free->isEnabled());
    EXPECT_EQ(data().getTotalGold(), 215);
}

TEST_F(GetCoinDialogTest, TheVideoOfferPaysWhenItsVideoEndsAndNotAfterTheShopClosed) {
    answer("hasRewardVideoAds", true);
    GetCoinDialog* shop = openShop(false);
    Node* root = shop->getLayoutRoot();
    EXPECT_FALSE(find(root, "nodeTotalGold")->isVisible());
    EXPECT_EQ(text(root, "pack2/button/lbl"), "Get");
    press(root, "pack2/button");
    EXPECT_TRUE(made(takeCalls(), "AdsController.showRewardVideoAds(1)"));
    // The cool-down starts with the press, before the video has paid anything.
    EXPECT_EQ(text(root, "pack2/button/lbl"), "15:00");
    // Despite the getter's name, the value is the moment of use and not the end of the wait: it
    // equals the present time while the label shows 15:00. Index 1 belongs to pack2.
    EXPECT_EQ(data().getAdsNextAvailableTime(1), mClock.now());
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_SHOP_COINS);
    step();
    EXPECT_EQ(data().getTotalGold(), 290);

    // Asked again after the cool-down, then closed before the video ended.
    mClock.advance(900);
    step(60);
    press(root, "pack2/button");
    press(root, "btn_close");
    settle();
    // Closing the shop withdraws the request made just before it, so the balance stays at 200 + 90
    // from the first video.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_SHOP_COINS);
    step();
    EXPECT_EQ(data().getTotalGold(), 290) << "nothing is kept for later";
    EXPECT_EQ(GetCoinDialog::_instance, nullptr);
}

TEST_F(GetCoinDialogTest, APurchaseAnsweredAfterTheShopClosedIsStillCredited) {
    answer("isUseIab", true);
    GetCoinDialog* shop = openShop();
    press(shop->getLayoutRoot(), "pack4/button");
    press(shop->getLayoutRoot(), "btn_close");
    settle();
    EXPECT_TRUE(dialogs().empty());
    // The credit does not depend on an open shop: 200 + 400 = 600. The success report does, and is
    // not sent once the shop has closed.
    GGBridge::onNativePayFinish("pay_gems400");
    step();
    EXPECT_EQ(data().getTotalGold(), 600);
    EXPECT_FALSE(
        made(takeCalls(), "AppActivity.sendStatsLogEvent(\"iab_succ_type\",\"pay_gems400\")"));
}

TEST_F(GetCoinDialogTest, OpeningTheShopIsReportedAndItEntersFromTheLeft) {
    // The shop is created directly because openShop would discard the report, which is sent by
    // create, before the dialog is shown.
    GetCoinDialog* shop = GetCoinDialog::create(true);
    EXPECT_TRUE(made(takeCalls(), "AppActivity.sendStatsLogEvent(\"entershop\",\"\")"));
    shop->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    EXPECT_LT(shop->getPositionX(), 0.0f);
    settle();
    EXPECT_FLOAT_EQ(shop->getPositionX(), 0.0f);
    shop->close(nullptr);
    // The sign of x gives the direction: negative before the slide-in, 0 at rest, positive on the
    // way out.
    step(20);
    EXPECT_GT(shop->getPositionX(), 0.0f) << "it leaves to the right";
}

} // namespace
