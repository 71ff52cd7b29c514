// The economy's operations on the progress store: buying boosters, the daily bonus's
// rewards, the free video reward, the advert offers and the store purchases' requests.
// Each pays and records in one write, which the tests read back from the file as the next
// start of the app would, and a forked child killed in the middle of credits shows that
// no coin is lost or paid twice.
#include "KilledChild.h"
#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "TestClock.h"
#include "TimeZoneGuard.h"
#include "engine/core/KeyValueStore.h"
#include "level/BoosterType.h"
#include "meta/GameData.h"
#include "meta/ShopTables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t DAY = 86400;
// 2024-06-15 00:00 UTC.
constexpr int64_t JUNE_15 = 1718409600;

using Stocks = std::array<int, 4>;

class EconomyTest : public ::testing::Test {
protected:
    // One more start of the app over the file.
    GameData& restart() {
        mData.reset();
        mStore = std::make_unique<KeyValueStore>();
        mStore->open(mPath);
        mData = std::make_unique<GameData>(*mStore, mClock);
        return *mData;
    }
    // What a later start reads: the file as a plain store.
    KeyValueStore& reread() {
        mRaw = std::make_unique<KeyValueStore>();
        EXPECT_TRUE(mRaw->open(mPath));
        return *mRaw;
    }
    static Stocks stocks(GameData& data) {
        return {data.getBoosterCount(BOOSTER_HAMMER), data.getBoosterCount(BOOSTER_LINE),
                data.getBoosterCount(BOOSTER_BOMB), data.getBoosterCount(BOOSTER_COLOR)};
    }

    TimeZoneGuard mZone{"UTC0"};
    TemporaryDirectory mDirectory{"economy"};
    LogCapture mLog;
    TestClock mClock{JUNE_15 + 10 * HOUR};
    std::string mPath = mDirectory.file("store.bin");
    std::unique_ptr<KeyValueStore> mStore;
    std::unique_ptr<KeyValueStore> mRaw;
    std::unique_ptr<GameData> mData;
};

TEST_F(EconomyTest, ABoosterPackIsBoughtOnlyWithEnoughCoinsAndInOneWrite) {
    const struct {
        int balance;
        int type;
        bool bought;
        int balanceAfter;
        int stockAfter;
    } cases[] = {
        {149, BOOSTER_HAMMER, false, 149, 3}, {150, BOOSTER_HAMMER, true, 0, 6},
        {199, BOOSTER_LINE, false, 199, 3},   {250, BOOSTER_BOMB, true, 0, 6},
        {1000, BOOSTER_COLOR, true, 700, 6},  {0, BOOSTER_COLOR, false, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " with " + std::to_string(c.balance));
        std::remove(mPath.c_str());
        GameData& data = restart();
        data.setTotalGold(c.balance);
        EXPECT_EQ(data.buyBooster(c.type, ShopTables::BOOSTER_PACK_SIZE,
                                  ShopTables::getBoosterPrice(c.type)),
                  c.bought);
        EXPECT_EQ(data.getTotalGold(), c.balanceAfter);
        EXPECT_EQ(data.getBoosterCount(c.type), c.stockAfter);
        // Already on disk, both halves.
        KeyValueStore& file = reread();
        EXPECT_EQ(file.getIntegerForKey("TotalGold", -1), c.balanceAfter);
        EXPECT_EQ(restart().getBoosterCount(c.type), c.stockAfter);
    }
    GameData& data = restart();
    data.setTotalGold(500);
    EXPECT_FALSE(data.buyBooster(BOOSTER_NONE, 3, 10));
    EXPECT_FALSE(data.buyBooster(5, 3, 10));
    EXPECT_FALSE(data.buyBooster(BOOSTER_BOMB, 3, -10)) << "a negative price pays the player";
    EXPECT_FALSE(data.buyBooster(BOOSTER_BOMB, -3, 10));
    EXPECT_EQ(data.getTotalGold(), 500);
    EXPECT_EQ(stocks(data), (Stocks{3, 3, 3, 3}));
}

TEST_F(EconomyTest, EachDayOfTheWeekPaysItsTwoRewards) {
    // Day by day: coins gained and each stock's gain.
    const struct {
        int coins;
        Stocks boosters;
    } week[] = {
        {50, {1, 0, 0, 0}}, {60, {0, 1, 0, 0}}, {70, {0, 0, 1, 0}},  {80, {0, 0, 0, 1}},
        {0, {0, 2, 2, 0}},  {0, {0, 0, 2, 2}},  {100, {0, 0, 0, 3}},
    };
    GameData* data = &restart();
    for (int round = 0; round < 8; ++round) {
        const int day = round % 7 + 1;
        SCOPED_TRACE("day " + std::to_string(day));
        mClock.set(JUNE_15 + round * DAY + 9 * HOUR);
        data = &restart();
        const int coins = data->getTotalGold();
        const Stocks before = stocks(*data);
        EXPECT_EQ(data->getCollectableDailyDay(), day);
        ASSERT_EQ(data->collectDailyBonus(), day);
        EXPECT_EQ(data->getCollectableDailyDay(), 0);
        // Read back from the file: the day moved on and both rewards were paid together.
        data = &restart();
        EXPECT_EQ(data->getTotalGold(), coins + week[day - 1].coins);
        const Stocks after = stocks(*data);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(after[i], before[i] + week[day - 1].boosters[i]) << "booster " << i + 1;
        }
        EXPECT_EQ(data->getSequenceDay(), day % 7);
        // A second collection the same day pays nothing.
        mClock.advance(13 * HOUR);
        EXPECT_EQ(data->collectDailyBonus(), 0);
        EXPECT_EQ(data->getTotalGold(), coins + week[day - 1].coins);
        EXPECT_EQ(stocks(*data), after);
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(EconomyTest, AStoredDayOutOfRangeAndAClockFarAheadPayAKnownDay) {
    // A day index past the seventh reads as the seventh (with a warning) and pays it.
    KeyValueStore raw;
    raw.open(mPath);
    raw.setIntegerForKey("sequenceDayCount", 9);
    raw.setIntegerForKey("LastDailyRewardTime", static_cast<int32_t>(JUNE_15 - DAY));
    ASSERT_TRUE(raw.flush());
    GameData* data = &restart();
    EXPECT_EQ(mLog.warnings().size(), 1u);
    EXPECT_EQ(data->collectDailyBonus(), 7);
    EXPECT_EQ(data->getSequenceDay(), 0);

    // Three years later the run of days was broken long ago: day 1 again, once.
    mClock.advance(3 * 365 * DAY);
    data = &restart();
    const int coins = data->getTotalGold();
    EXPECT_EQ(data->getCollectableDailyDay(), 1);
    EXPECT_EQ(data->collectDailyBonus(), 1);
    EXPECT_EQ(data->collectDailyBonus(), 0);
    EXPECT_EQ(data->getTotalGold(), coins + 50);
}

TEST_F(EconomyTest, TheVideoRewardAndTheInterstitialOfferPayWithTheirTimeStamps) {
    GameData& data = restart();
    data.takeVideoReward(BOOSTER_BOMB);
    EXPECT_EQ(data.getVideoAdsCountdown(), GameData::VIDEO_ADS_COOLDOWN);
    data.useAdOffer(ShopTables::AD_OFFER_INTERSTITIAL, 15);

    KeyValueStore& file = reread();
    EXPECT_EQ(file.getIntegerForKey("boosterBomb", -1), 4);
    EXPECT_EQ(file.getIntegerForKey("videoAdsTime", -1), static_cast<int32_t>(mClock.now()));
    EXPECT_EQ(file.getIntegerForKey("TotalGold", -1), 215);
    EXPECT_EQ(file.getIntegerForKey("Ad0", -1), static_cast<int32_t>(mClock.now()));

    mClock.advance(600);
    GameData& later = restart();
    later.calVideoAds();
    EXPECT_EQ(later.getVideoAdsCountdown(), 300);
    // Not a booster: only the countdown restarts.
    later.takeVideoReward(7);
    EXPECT_EQ(stocks(later), (Stocks{3, 3, 4, 3}));
}

TEST_F(EconomyTest, AStorePurchaseIsCreditedOncePerRequestAcrossRestarts) {
    GameData* data = &restart();
    EXPECT_FALSE(data->creditPurchase("pay_gems400", 400)) << "never asked for";
    data->addPurchaseRequest("pay_gems400");
    data->addPurchaseRequest("pay_gems400");
    data->addPurchaseRequest("pay_gems200");
    data = &restart();
    EXPECT_EQ(data->getPurchaseRequests("pay_gems400"), 2);
    EXPECT_TRUE(data->creditPurchase("pay_gems400", 400));
    data = &restart();
    EXPECT_EQ(data->getTotalGold(), 600);
    EXPECT_EQ(data->getPurchaseRequests("pay_gems400"), 1);
    EXPECT_TRUE(data->creditPurchase("pay_gems400", 400));
    EXPECT_FALSE(data->creditPurchase("pay_gems400", 400)) << "an answer repeated";
    EXPECT_TRUE(data->creditPurchase("pay_gems200", 200));
    data = &restart();
    EXPECT_EQ(data->getTotalGold(), 1200);
    EXPECT_FALSE(reread().hasKey("payPending_pay_gems400")) << "nothing left to credit";
    EXPECT_TRUE(mLog.warnings().empty());
}

// Where the buyer in the child is: purchase k (from 1) about to be asked, asked, or
// credited, reported as 3k + phase.
enum BuyerPhase : int32_t { ABOUT_TO_ASK = 0, ASKED = 1, CREDITED = 2 };

bool report(int reportFd, int32_t k, BuyerPhase phase) {
    const int32_t value = 3 * k + phase;
    return write(reportFd, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value));
}

// Runs in the forked child until killed: asks for a purchase and credits the store's
// answer, over and over, reporting before and after each step. The first report (purchase
// 0 credited) says that start-up is over.
[[noreturn]] void runBuyer(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) {
        _exit(2);
    }
    TestClock clock(JUNE_15);
    GameData data(store, clock);
    if (!report(reportFd, 0, CREDITED)) {
        _exit(3);
    }
    for (int32_t k = 1;; ++k) {
        if (!report(reportFd, k, ABOUT_TO_ASK)) {
            _exit(4);
        }
        data.addPurchaseRequest("pay_gems200");
        if (!report(reportFd, k, ASKED)) {
            _exit(4);
        }
        if (!data.creditPurchase("pay_gems200", 200)) {
            _exit(5);
        }
        if (!report(reportFd, k, CREDITED)) {
            _exit(4);
        }
    }
}

TEST_F(EconomyTest, AKillDuringCreditsNeverLosesOrDoublesCoins) {
    std::mt19937 timing(1811u);
    std::uniform_int_distribution<int> delayMs(0, 25);
    constexpr int ROUNDS = 25;
    int creditsSeen = 0;
    for (int round = 0; round <= ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int goldBefore = restart().getTotalGold();
        mData.reset();
        // The last round waits for a report after the start, so the test sees real work.
        const KilledChild run =
            killChildDuringWork([this](int reportFd) { runBuyer(mPath, reportFd); }, 1,
                                round == ROUNDS ? -1 : delayMs(timing));
        EXPECT_TRUE(run.killed) << "the buyer stopped by itself, status " << run.status;
        ASSERT_FALSE(run.reports.empty()) << "the buyer never started";
        const int32_t k = run.reports.back() / 3;
        const int32_t phase = run.reports.back() % 3;

        mLog.clear();
        GameData& data = restart();
        EXPECT_TRUE(mLog.warnings().empty());
        const int gained = data.getTotalGold() - goldBefore;
        ASSERT_EQ(gained % 200, 0) << "a credit written in part";
        const int credited = gained / 200;
        const int pending = data.getPurchaseRequests("pay_gems200");
        // Each step writes once: the step in flight is either wholly in the file or not at
        // all, and coins credited plus requests waiting always make the requests asked.
        if (phase == ABOUT_TO_ASK) {
            EXPECT_EQ(credited, k - 1);
            EXPECT_LE(pending, 1);
        } else if (phase == ASKED) {
            EXPECT_TRUE(credited == k - 1 || credited == k) << credited << " of " << k;
            EXPECT_EQ(credited + pending, k);
        } else {
            EXPECT_EQ(credited, k);
            EXPECT_EQ(pending, 0);
        }
        creditsSeen += credited;
        // The answer the next run gets for a request left waiting is credited, once.
        if (pending == 1) {
            EXPECT_TRUE(data.creditPurchase("pay_gems200", 200));
        }
        EXPECT_FALSE(data.creditPurchase("pay_gems200", 200));
    }
    EXPECT_GT(creditsSeen, 0);
    RecordProperty("credits", creditsSeen);
}

} // namespace
