/*
 * Calls the bridge between the game and the Java side in both directions and checks what is left
 * behind. Calls out of the game are read back from a log file that the local bridge writes;
 * answers coming in show up as coins, open purchase requests and receivers that run. Payment and
 * reward answers are queued for the main thread, so a test sends one, then runs the queue in place
 * of a frame. Bridge, game data and ticker outlive a single test, so the fixture attaches and
 * detaches what they use.
 */
#include "bridge/GGBridge.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "bridge/LocalBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Stage.h"
#include "meta/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The game with the local bridge on a fresh store, logging every call into the Java side.
class GGBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mStore.open(mDirectory.file("store.json")));
        GameData::setStore(&mStore);
        GGBridge::setJavaSide(nullptr, "");
        ASSERT_TRUE(LocalBridge::getInstance().openEventLog(mDirectory.file("events.log")));
    }
    // The queue runs while the store is still attached, because leftover purchase work may touch
    // it, and so that none of it spills into the next test. The store is detached last, before the
    // member it points to is destroyed.
    void TearDown() override {
        LocalBridge::getInstance().openEventLog("");
        Stage::getInstance().getTicker().runMainThreadQueue();
        GameData::setStore(nullptr);
    }

    // Rereads the file from its start, so the list holds what was logged since the log was last
    // opened.
    std::vector<std::string> events() const {
        std::ifstream file(mDirectory.file("events.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    static void nextFrame() { Stage::getInstance().getTicker().runMainThreadQueue(); }

    TemporaryDirectory mDirectory{"bridge"};
    KeyValueStore mStore;
};

TEST_F(GGBridgeTest, LocalBridgeOffersNothingAndLogsEveryCall) {
    // Starts as true so that the false below must come from the answer init() fetched, not from a
    // default.
    GGBridge::useIap = true;
    GGBridge::init();
    EXPECT_FALSE(GGBridge::useIap);
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    EXPECT_FALSE(GGBridge::isBigBanner());
    GGBridge::sendStatsEvent(7, GGBridge::LEVEL_LOST);
    GGBridge::sendStatsPayInfo(19.99f, 5200.0f);
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_WIN_LOSE, StatsEvent::WIN);
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_START, nullptr);
    GGBridge::delayShowInterstitialAd(0.5f, 0);
    // Text from elsewhere can carry quotes and line breaks: still one line per call.
    GGBridge::showNativeAds("a\"b\\c\nd");
    GGBridge::exitCP();
    // The lines stand in call order, the first written by init(). Numbers lose trailing zeros
    // (5200.0f becomes 5200), and a null text is logged as an empty one.
    const std::vector<std::string> expected = {
        "AppActivity.isUseIab()",
        "AdsController.hasRewardVideoAds()",
        "AdsController.isAdsBigBanner()",
        "AppActivity.sendLevelLog(7,2)",
        "AppActivity.sendStatsPayInfo(19.99,5200)",
        "AppActivity.sendStatsLogEvent(\"enter_winlose\",\"win\")",
        "AppActivity.sendStatsLogEvent(\"enterstart\",\"\")",
        "AdsController.delayShowInterstitial(0.5,0)",
        "AdsController.showNativeAds(\"a\\\"b\\\\c\\u000ad\")",
        "CPController.exitAlert()",
    };
    EXPECT_EQ(events(), expected);
}

TEST_F(GGBridgeTest, AnUnwritableEventLogIsAWarningAndNoLog) {
    LogCapture log;
    EXPECT_FALSE(LocalBridge::getInstance().openEventLog(mDirectory.file("no/such/dir/e.log")));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("no/such/dir/e.log"), std::string::npos);
    GGBridge::rateApp();
}

struct PurchaseCase {
    const char* productId;
    int requests;  // purchases of it asked of the store first
    int callbacks; // answers the store sends
    int coins;     // credited in all
    int payInfos;  // purchases reported to analytics
    size_t warnings;
};

TEST_F(GGBridgeTest, EachRequestedPurchaseIsCreditedOnceOnTheNextFrame) {
    const PurchaseCase cases[] = {
        {"pay_gems200", 1, 1, 200, 1, 0},
        {"pay_gems5200", 1, 1, 5200, 1, 0},
        // The store repeats its answer for one purchase: the second finds no request.
        {"pay_gems1100", 1, 2, 1100, 1, 1},
        // Two purchases of one pack are two credits.
        {"pay_gems400", 2, 2, 800, 2, 0},
        // A purchase the game never asked for (or a failed one's request, never answered).
        {"pay_gems2400", 0, 1, 0, 0, 1},
        {"pay_gems2400", 1, 0, 0, 0, 0},
        {"pay_gems999", 1, 1, 0, 0, 1},
        {"", 1, 1, 0, 0, 1},
        {"PAY_GEMS200", 1, 1, 0, 0, 1},
        {"pay_gems200\n", 1, 1, 0, 0, 1},
    };
    GameData* data = GameData::getInstance();
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.productId);
        // The cases share one store, so the count of open requests is reset first. Otherwise the
        // unanswered pay_gems2400 request would turn a later unrequested answer for that pack into
        // a credit.
        mStore.deleteValueForKey(std::string("payPending_") + c.productId);
        for (int i = 0; i < c.requests; ++i) {
            GGBridge::buyProduct(c.productId);
        }
        const int before = data->getTotalGold();
        // Reopened after the requests so that the file starts empty and the payInfos count covers
        // this case alone.
        LocalBridge::getInstance().openEventLog(mDirectory.file("events.log"));
        LogCapture log;
        // For pay_gems1100 both answers are queued before the frame runs: the first uses up the
        // single request and adds 1100, the second finds no request left and ends in a warning.
        for (int i = 0; i < c.callbacks; ++i) {
            GGBridge::onNativePayFinish(c.productId);
        }
        EXPECT_EQ(data->getTotalGold(), before) << "credited before the frame";
        nextFrame();
        EXPECT_EQ(data->getTotalGold(), before + c.coins);
        nextFrame();
        EXPECT_EQ(data->getTotalGold(), before + c.coins) << "credited again later";
        const std::vector<std::string> calls = events();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call) {
                                    return call.rfind("AppActivity.sendStatsPayInfo(", 0) == 0;
                                }),
                  c.payInfos);
        EXPECT_EQ(log.warnings().size(), c.warnings);
    }
    // The store's text is shown escaped: a line break in it cannot forge a log line.
    LogCapture log;
    GGBridge::onNativePayFinish("pay_gems200\n");
    nextFrame();
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("\"pay_gems200\\x0A\""), std::string::npos)
        << log.warnings()[0];
}

TEST_F(GGBridgeTest, ARequestSurvivesARestartAndIsCreditedWhenAnswered) {
    GGBridge::buyProduct("pay_gems1100");
    // The app is killed while the store shows its purchase; the answer comes to the next run.
    GameData::setStore(nullptr);
    // A second store reads the same file, so the request is found only if buyProduct() had already
    // written it to disk.
    KeyValueStore restarted;
    ASSERT_TRUE(restarted.open(mDirectory.file("store.json")));
    GameData::setStore(&restarted);
    EXPECT_EQ(GameData::getInstance()->getPurchaseRequests("pay_gems1100"), 1);
    GGBridge::onNativePayFinish("pay_gems1100");
    nextFrame();
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), GameData::DEFAULT_GOLD + 1100);
    EXPECT_EQ(GameData::getInstance()->getPurchaseRequests("pay_gems1100"), 0);
    // The restarted store dies at the end of this scope, before TearDown() runs the queue, so the
    // longer-lived one has to be back in place by then.
    GameData::setStore(&mStore);
}

TEST_F(GGBridgeTest, AnOpenShopHearsEachCreditedPurchaseAfterItsCoins) {
    GameData* data = GameData::getInstance();
    const int before = data->getTotalGold();
    int shop = 0;
    std::vector<int> entries;
    std::vector<int> balancesHeard;
    // The receiver removes itself while it is running, so the bridge must cope with its stored
    // function being cleared in mid-call. The balance is read inside the call to prove that the
    // coins came first.
    GGBridge::setPayReceiver(&shop, [&](int entry) {
        entries.push_back(entry);
        balancesHeard.push_back(data->getTotalGold());
        GGBridge::clearPayReceiver(&shop); // the shop closes after a purchase
    });
    GGBridge::buyProduct("pay_gems400");
    GGBridge::buyProduct("pay_gems400");
    GGBridge::onNativePayFinish("pay_gems400");
    GGBridge::onNativePayFinish("pay_gems400");
    nextFrame();
    // Both answers run in one frame: the first adds 400 and is heard as entry 3, the second adds
    // 400 more after the receiver has gone.
    EXPECT_EQ(entries, std::vector<int>{3});
    EXPECT_EQ(balancesHeard, std::vector<int>{before + 400});
    EXPECT_EQ(data->getTotalGold(), before + 800) << "the second one, with the shop closed";
}

TEST_F(GGBridgeTest, RewardsReachOnlyTheOpenDialogOfTheirCode) {
    // The addresses of these two ints matter, not their values: they are the owner keys that tell
    // one dialog from another.
    int continueDialog = 0;
    int otherDialog = 0;
    int granted = 0;
    GGBridge::setRewardReceiver(GGBridge::REWARD_CONTINUE, &continueDialog, [&] { ++granted; });

    GGBridge::rewardedVideoOnRedward(3);
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_BOOSTER);
    nextFrame();
    EXPECT_EQ(granted, 0) << "codes 3 and 4 have no open dialog";

    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
    EXPECT_EQ(granted, 0) << "never on the calling thread";
    nextFrame();
    EXPECT_EQ(granted, 1);

    // Another dialog's close leaves this one's receiver alone.
    GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, &otherDialog);
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
    nextFrame();
    EXPECT_EQ(granted, 2);

    // The video ends after the dialog closed: nothing granted, nothing kept for later.
    GGBridge::rewardedVideoOnRedward(GGBridge::REWARD_CONTINUE);
    // The reward is already queued when the receiver goes. The receiver is looked up when the
    // queue runs, not when the callback arrives, so granted stays at 2.
    GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, &continueDialog);
    nextFrame();
    GGBridge::setRewardReceiver(GGBridge::REWARD_CONTINUE, &continueDialog, [&] { ++granted; });
    nextFrame();
    EXPECT_EQ(granted, 2);
    // The lambda captures locals by reference and the bridge would keep it beyond this test, so it
    // has to be removed before they go out of scope.
    GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, &continueDialog);
}

TEST_F(GGBridgeTest, TopLevelIsReadOnTheCallingThread) {
    GGBridge::init();
    GameData::getInstance()->incTopLevel();
    GameData::getInstance()->incTopLevel();
    int seen = 0;
    std::thread java([&] { seen = GGBridge::getTopLevel(); });
    java.join();
    // A fresh store starts at level 1, so two increments give 3. No frame runs in between: the
    // value goes straight back to the thread, and join() makes it certain that seen is written
    // before it is read.
    EXPECT_EQ(seen, 3);
}

} // namespace
