/*
 * Runs the player's progress through start-ups, damaged files and killed processes, and checks
 * both what the game reads and what the file holds. The fixture opens one store file anew for each
 * start and hands the store, with a clock the tests move by hand, to a fresh GameData. A second,
 * plain store over the same file shows the bytes on disk without the game's mending or memory.
 * Tables of cases cover the stored encodings, the limits and the bad values, and each row starts
 * from a removed file. The last part forks a child that wins level after level until it is killed,
 * then checks that the file holds whole saves only.
 */
#include "meta/GameData.h"

#include "KilledChild.h"
#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "TestClock.h"
#include "TimeZoneGuard.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "level/BoosterType.h"
#include "meta/Clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t DAY = 86400;
// 2024-06-15 00:00 UTC.
constexpr int64_t JUNE_15 = 1718409600;
// The fixture's "now": 2024-06-15 10:00 UTC.
constexpr int64_t NOW = JUNE_15 + 10 * HOUR;
// 2040-06-15 00:00 UTC, when the low 32 bits of the time are a negative int.
constexpr int64_t JUNE_15_2040 = 2223331200;
// The 2040 time no longer fits a signed 32-bit integer, so the store keeps 2223331200 - 4294967296
// = -2071636096. Reading it back has to restore the full time with the help of the clock.
constexpr int32_t JUNE_15_2040_LOW_BITS = -2071636096;
// US Eastern time with its 2024 rules: 23 hours on 10 March, 25 hours on 3 November.
const char* const EASTERN = "EST5EDT,M3.2.0,M11.1.0";

using Bytes = std::vector<uint8_t>;
using Raw = std::variant<int32_t, bool, Bytes>;

// The alternative held by the variant picks the setter, and so the type in the file. That is why
// the tables spell out int32_t{...}: the type is part of what a row tests.
void setRaw(KeyValueStore& store, const std::string& key, const Raw& value) {
    if (const auto* integer = std::get_if<int32_t>(&value)) {
        store.setIntegerForKey(key, *integer);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        store.setBoolForKey(key, *flag);
    } else {
        store.setDataForKey(key, std::get<Bytes>(value));
    }
}

// Checks that `key` holds exactly `value`, of its type, with defaults that cannot pass for it.
void expectRaw(const KeyValueStore& store, const std::string& key, const Raw& value) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the following
    // checks of the test still run.
    ASSERT_TRUE(store.hasKey(key)) << key;
    if (const auto* integer = std::get_if<int32_t>(&value)) {
        // Flipping bits of the expected number gives a default that always differs from it: for a
        // stored 2 the default is 23128. A getter that fell back to its default would therefore
        // fail the check.
        EXPECT_EQ(store.getIntegerForKey(key, *integer ^ 0x5A5A), *integer) << key;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        EXPECT_EQ(store.getBoolForKey(key, !*flag), *flag) << key;
    } else {
        Bytes other = std::get<Bytes>(value);
        // One byte more makes the default differ from the expected blob even when that blob is
        // empty.
        other.push_back(0x42);
        EXPECT_EQ(store.getDataForKey(key, other), std::get<Bytes>(value)) << key;
    }
}

// Holds one store file and the objects that live over it for a test. The order of the fields
// matters: mPath is built from mDirectory, and mData, declared last, is destroyed before the store
// and the clock it was given. Moving mClock changes the time for a GameData that is already
// running, so a test needs a restart only when it wants the file read again.
class GameDataTest : public ::testing::Test {
protected:
    // One more start-up of the app: the store is read back from the file, as a new process
    // would read it.
    GameData& restart() {
        // The old object goes before the store is opened again beneath it. Every reference or
        // pointer from an earlier restart() is dead from here on, so tests that restart halfway
        // must take the returned reference anew.
        mData.reset();
        // The result is not checked here because some tests start on purpose over a file that is
        // no valid store; what matters then is the state GameData comes up with.
        mStore.open(mPath);
        mData = std::make_unique<GameData>(mStore, mClock);
        return *mData;
    }

    // Leaves values in the file the way another build, or a hand edit, would.
    void writeRaw(const std::vector<std::pair<std::string, Raw>>& values) {
        // A store of its own bypasses the clamping in GameData, so values the game would never
        // write can reach the file. Call this before restart(): a GameData already running works
        // on mStore and does not see the change.
        KeyValueStore raw;
        raw.open(mPath);
        for (const auto& [key, value] : values) {
            setRaw(raw, key, value);
        }
        ASSERT_TRUE(raw.flush());
    }

    // The file as a plain store, read without any of the game's rules.
    std::unique_ptr<KeyValueStore> readRaw() {
        // A new object has to load the file, so a value found here has really been written and is
        // not just held in mStore's memory.
        auto raw = std::make_unique<KeyValueStore>();
        EXPECT_TRUE(raw->open(mPath));
        return raw;
    }

    TimeZoneGuard mZone{"UTC0"};
    TemporaryDirectory mDirectory{"meta"};
    LogCapture mLog;
    TestClock mClock{NOW};
    std::string mPath = mDirectory.file("store.bin");
    KeyValueStore mStore;
    std::unique_ptr<GameData> mData;
};

// One row: a write on one start, the raw value it must leave in the file, and a read on the next
// start. The two times differ where the result depends on the time passed in between.
struct RoundTripCase {
    const char* key;
    int64_t writtenAt;
    std::function<void(GameData&)> write;
    Raw stored;
    int64_t readAt;
    // Null for the values the game never reads back.
    std::function<int64_t(GameData&)> read;
    int64_t expected;
};

// Written out as bytes, lowest first, rather than computed from NOW, so the test pins the byte
// order itself. A change of NOW needs a change here too.
const Bytes NOW_AS_BLOB = {0x20, 0x66, 0x6d, 0x66, 0, 0, 0, 0};

TEST_F(GameDataTest, EveryKeyRoundTripsThroughTheFileInItsStoredEncoding) {
    // The expected numbers build on the defaults of a fresh store: top level 1 goes to 2, a stock
    // of 3 hammers plus 4 gives 7, and 3 bombs less one gives 2. The rate prompt is read 3.9 days
    // later and counts 3 whole days. The launch count reads 1 on the second start, because it
    // counts the starts before the current one.
    const std::vector<RoundTripCase> cases = {
        {"toplevel", NOW, [](GameData& d) { d.incTopLevel(); }, int32_t{2}, NOW,
         [](GameData& d) { return d.getTopLevel(); }, 2},
        {"star7", NOW, [](GameData& d) { d.setLevelStar(7, 2); }, int32_t{2}, NOW,
         [](GameData& d) { return d.getLevelStar(7); }, 2},
        {"score7", NOW, [](GameData& d) { d.setLevelMaxScore(7, 123456); }, int32_t{123456}, NOW,
         [](GameData& d) { return d.getLevelMaxScore(7); }, 123456},
        {"TotalGold", NOW, [](GameData& d) { d.setTotalGold(1234); }, int32_t{1234}, NOW,
         [](GameData& d) { return d.getTotalGold(); }, 1234},
        {"TotalStar", NOW, [](GameData& d) { d.setTotalStar(57); }, int32_t{57}, NOW,
         [](GameData& d) { return d.getTotalStar(); }, 57},
        {"boosterHammer", NOW, [](GameData& d) { d.addBooster(BOOSTER_HAMMER, 4); }, int32_t{7},
         NOW, [](GameData& d) { return d.getBoosterCount(BOOSTER_HAMMER); }, 7},
        {"boosterHV", NOW, [](GameData& d) { d.addBooster(BOOSTER_LINE, 1); }, int32_t{4}, NOW,
         [](GameData& d) { return d.getBoosterCount(BOOSTER_LINE); }, 4},
        {"boosterBomb", NOW, [](GameData& d) { d.decreaseBooster(BOOSTER_BOMB); }, int32_t{2}, NOW,
         [](GameData& d) { return d.getBoosterCount(BOOSTER_BOMB); }, 2},
        {"boosterRubic", NOW, [](GameData& d) { d.addBooster(BOOSTER_COLOR, 10); }, int32_t{13},
         NOW, [](GameData& d) { return d.getBoosterCount(BOOSTER_COLOR); }, 13},
        {"sequenceDayCount", NOW, [](GameData& d) { d.increaseSequenceDay(); }, int32_t{1}, NOW,
         [](GameData& d) { return d.getSequenceDay(); }, 1},
        {"LastDailyRewardTime", NOW, [](GameData& d) { d.setLastDailyRewardTime(JUNE_15); },
         int32_t{JUNE_15}, NOW, [](GameData& d) { return d.getLastDailyRewardTime(); }, JUNE_15},
        {"LastDailyRewardTime", JUNE_15_2040,
         [](GameData& d) { d.setLastDailyRewardTime(JUNE_15_2040); },
         int32_t{JUNE_15_2040_LOW_BITS}, JUNE_15_2040 + 10 * HOUR,
         [](GameData& d) { return d.getLastDailyRewardTime(); }, JUNE_15_2040},
        {"wincount", NOW,
         [](GameData& d) {
             // Entering marks the level as running and leaving ends that mark. Without the second
             // call the read-back start would take the app for killed in the level and reset the
             // streak to 0.
             d.enterGame();
             d.leaveGame(true);
         },
         int32_t{1}, NOW, [](GameData& d) { return d.getWinCount(); }, 1},
        {"ingame", NOW, [](GameData& d) { d.enterGame(); }, true, NOW, nullptr, 0},
        {"user_run_total", NOW, [](GameData&) {}, int32_t{1}, NOW,
         [](GameData& d) { return d.getRunningTotal(); }, 1},
        {"lastratelevelid", NOW, [](GameData& d) { d.setRateLevelId(12); }, int32_t{12}, NOW,
         [](GameData& d) { return d.getLastRateLevelId(); }, 12},
        {"time_rate", NOW, [](GameData& d) { d.setRateAbsDays(); }, NOW_AS_BLOB,
         NOW + 3 * DAY + 9 * DAY / 10, [](GameData& d) { return d.getLastRateAbsDays(); }, 3},
        {"rateok", NOW, [](GameData& d) { d.clickRateOk(); }, true, NOW,
         [](GameData& d) { return d.isRateClickOk(); }, 1},
        {"videoAdsTime", NOW, [](GameData& d) { d.videoAdsWatch(); }, int32_t{NOW}, NOW + 100,
         [](GameData& d) {
             // The countdown is worked out for the current time first: 900 seconds less the 100
             // that have passed leaves 800.
             d.calVideoAds();
             return d.getVideoAdsCountdown();
         },
         800},
        {"videoAdsTime", JUNE_15_2040, [](GameData& d) { d.videoAdsWatch(); },
         int32_t{JUNE_15_2040_LOW_BITS}, JUNE_15_2040 + 100,
         [](GameData& d) {
             // The stamp in the file is a negative number here, yet the wait must come out as in
             // 2024: 900 - 100 = 800.
             d.calVideoAds();
             return d.getVideoAdsCountdown();
         },
         800},
        {"Ad1", NOW, [](GameData& d) { d.setAdsClickTime(1); }, int32_t{NOW}, NOW + 60,
         [](GameData& d) { return d.getAdsNextAvailableTime(1); }, NOW},
        {"has_iab", NOW, [](GameData& d) { d.setUserIabed(); }, true, NOW, nullptr, 0},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " written at " + std::to_string(c.writtenAt));
        // Without the removal the values of the row before would add up, and a stock that should
        // start at 3 would not.
        std::filesystem::remove(mPath);
        mClock.set(c.writtenAt);
        c.write(restart());
        // Nothing flushes between the write and this look at the file, so each writing call in the
        // table must have put its value on disk by itself.
        expectRaw(*readRaw(), c.key, c.stored);
        // The clock moves before the restart, so the start-up already runs at the later time.
        mClock.set(c.readAt);
        GameData& data = restart();
        // An empty std::function tests as false, and calling one would throw; rows without a
        // getter end with the check of the file.
        if (c.read) {
            EXPECT_EQ(c.read(data), c.expected);
        }
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(GameDataTest, FreshStoreGivesTheDefaults) {
    GameData& data = restart();
    EXPECT_EQ(data.getTopLevel(), 1);
    EXPECT_EQ(data.getTotalGold(), 200);
    for (int type = BOOSTER_HAMMER; type <= BOOSTER_COLOR; ++type) {
        EXPECT_EQ(data.getBoosterCount(type), 3) << type;
    }
    EXPECT_EQ(data.getSequenceDay(), 0);
    // Absent means collected yesterday: the bonus is then open at once, and no day counts as
    // missed, as the next two checks show.
    EXPECT_EQ(data.getLastDailyRewardTime(), JUNE_15 - DAY);
    EXPECT_TRUE(data.canCollectDailyBonus());
    EXPECT_FALSE(data.clearMissedDailyBonus());
    EXPECT_EQ(data.getWinCount(), 0);
    // The getter gives the starts before this one, so it is 0 while the file already holds 1.
    EXPECT_EQ(data.getRunningTotal(), 0);
    EXPECT_EQ(data.getLevelStar(1), 0);
    EXPECT_EQ(data.getLevelMaxScore(1), 0);
    EXPECT_EQ(data.getTotalStar(), 0);
    EXPECT_EQ(data.getLastRateLevelId(), 0);
    // A prompt that was never shown reads as shown seven days ago, not as zero days ago.
    EXPECT_EQ(data.getLastRateAbsDays(), 7);
    EXPECT_FALSE(data.isRateClickOk());
    data.calVideoAds();
    EXPECT_EQ(data.getVideoAdsCountdown(), 0);
    EXPECT_EQ(data.getAdsNextAvailableTime(0), 0);
    // Start-up stores only its own count: every other key keeps meaning "absent", as any
    // build of the game reads it.
    const auto raw = readRaw();
    expectRaw(*raw, "user_run_total", int32_t{1});
    for (const char* key : {"toplevel", "TotalGold", "boosterBomb", "sequenceDayCount",
                            "LastDailyRewardTime", "wincount", "ingame", "time_rate"}) {
        EXPECT_FALSE(raw->hasKey(key)) << key;
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(GameDataTest, WinningTheTopLevelUnlocksTheNextAndEveryThreeStarWinPays) {
    GameData& data = restart();
    // Three stars pay 2 coins on top of the 200 a new player has, which gives 202; the replay
    // below adds 2 more, and the one-star win of level 2 adds none.
    data.onLevelPass(1, 1000, 3);
    EXPECT_EQ(data.getTopLevel(), 2);
    EXPECT_EQ(data.getTotalGold(), 202);
    // A replay unlocks nothing but still pays for three stars.
    data.onLevelPass(1, 800, 3);
    EXPECT_EQ(data.getTopLevel(), 2);
    EXPECT_EQ(data.getTotalGold(), 204);
    data.onLevelPass(2, 500, 1);
    EXPECT_EQ(data.getTopLevel(), 3);
    EXPECT_EQ(data.getTotalGold(), 204);

    GameData& next = restart();
    EXPECT_EQ(next.getTopLevel(), 3);
    EXPECT_EQ(next.getTotalGold(), 204);
    EXPECT_EQ(next.getLevelStar(1), 3);
    // The replay scored 800, which must not replace the 1000 of the first win.
    EXPECT_EQ(next.getLevelMaxScore(1), 1000);
    EXPECT_EQ(next.getLevelStar(2), 1);
    EXPECT_EQ(next.getLevelMaxScore(2), 500);
}

// The cap is the size of the catalogue, or 2000 while the level count is 0. Each row wins the
// level the player is on and then asks for one more step, which must change nothing once the cap
// is reached.
TEST_F(GameDataTest, TopLevelStopsAtTheLastLevel) {
    struct Case {
        const char* name;
        int stored;
        int levelCount;
        int topBefore;
        int topAfterWin;
        // Kept apart from topAfterWin because the file may hold more than the game shows: 40 is
        // stored, 30 is shown, and winning level 30 leaves the 40 alone.
        int storedAfterWin;
    };
    const Case cases[] = {
        {"unknown catalogue, one below the cap", 1999, 0, 1999, 2000, 2000},
        {"unknown catalogue, at the cap", 2000, 0, 2000, 2000, 2000},
        {"last level of the catalogue", 5, 5, 5, 5, 5},
        {"one below the last level", 4, 5, 4, 5, 5},
        // A store from a build with more levels: play up to the last one here, and keep
        // the stored progress for when the levels come back.
        {"stored beyond the catalogue", 40, 30, 30, 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(mPath);
        writeRaw({{"toplevel", int32_t{c.stored}}});
        GameData& data = restart();
        data.setLevelCount(c.levelCount);
        EXPECT_EQ(data.getTopLevel(), c.topBefore);
        data.onLevelPass(c.topBefore, 100, 1);
        EXPECT_EQ(data.getTopLevel(), c.topAfterWin);
        data.incTopLevel();
        EXPECT_EQ(data.getTopLevel(), c.topAfterWin);
        expectRaw(*readRaw(), "toplevel", int32_t{c.storedAfterWin});
    }
}

TEST_F(GameDataTest, SettingTheTopLevelKeepsItWithinTheCatalogue) {
    // Setting clamps to 1 at the bottom and to the catalogue, or 2000 without one, at the top.
    // Unlike a larger value already in the file, which is kept, the value written here is the
    // clamped one: 31 of 30 levels stores 30.
    const struct {
        int level;
        int levelCount;
        int top;
    } cases[] = {
        {12, 30, 12}, {1, 30, 1}, {0, 30, 1}, {-5, 30, 1}, {31, 30, 30}, {2500, 0, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::filesystem::remove(mPath);
        GameData& data = restart();
        data.setLevelCount(c.levelCount);
        data.setTopLevel(c.level);
        EXPECT_EQ(data.getTopLevel(), c.top);
        expectRaw(*readRaw(), "toplevel", int32_t{c.top});
    }
}

TEST_F(GameDataTest, BestScoreAndStarsOnlyEverImprove) {
    struct Pass {
        int score;
        int stars;
        int bestScore;
        int bestStars;
    };
    // Score and stars improve independently. The second pass scores only 300 but lifts the stars
    // from 2 to 3; the third lifts the score to 900 and keeps the 3 stars; 7 stars in the last
    // pass count as no more than 3.
    const Pass passes[] = {
        {500, 2, 500, 2}, {300, 3, 500, 3}, {900, 1, 900, 3}, {900, 0, 900, 3}, {50, 7, 900, 3},
    };
    GameData* data = &restart();
    data->setLevelCount(10);
    for (const Pass& pass : passes) {
        SCOPED_TRACE("score " + std::to_string(pass.score) + ", stars " +
                     std::to_string(pass.stars));
        data->onLevelPass(4, pass.score, pass.stars);
        // Reading the file again after each pass makes the next comparison run against the stored
        // best, not one remembered in the object.
        data = &restart();
        EXPECT_EQ(data->getLevelMaxScore(4), pass.bestScore);
        EXPECT_EQ(data->getLevelStar(4), pass.bestStars);
    }
}

TEST_F(GameDataTest, StarsOutsideZeroToThreeAreWrittenClampedAndPaidAsThree) {
    // What is written, read raw: a getter that mends on reading would hide an unclamped
    // write.
    GameData& data = restart();
    data.setLevelCount(10);
    const int gold = data.getTotalGold();
    data.onLevelPass(1, 100, 7);
    expectRaw(*readRaw(), "star1", int32_t{3});
    // Seven stars earn the same reward as three: the payment neither scales with the number nor
    // fails because it is not exactly 3.
    EXPECT_EQ(data.getTotalGold(), gold + GameData::THREE_STAR_GOLD);
    data.setLevelStar(2, 4);
    expectRaw(*readRaw(), "star2", int32_t{3});
    data.setLevelStar(3, -1);
    data.flush();
    expectRaw(*readRaw(), "star3", int32_t{0});
    // Clamping an argument is no damage to the file, so nothing is logged. The message after << is
    // evaluated only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(GameDataTest, CoinsNeverGoBelowZeroAndNeverWrap) {
    GameData& data = restart();
    EXPECT_TRUE(data.spendTotalGold(90));
    EXPECT_EQ(data.getTotalGold(), 110);
    // A price one coin above the balance of 110 is refused as a whole, and the balance stays as it
    // was. A negative price is refused too, since spending it would add coins.
    EXPECT_FALSE(data.spendTotalGold(111));
    EXPECT_FALSE(data.spendTotalGold(-5));
    EXPECT_EQ(data.getTotalGold(), 110);
    data.setTotalGold(-40);
    EXPECT_EQ(data.getTotalGold(), 0);
    expectRaw(*readRaw(), "TotalGold", int32_t{0});

    // One coin below the largest int, so that adding 5200 would overflow. The sum must stop at
    // INT_MAX, and the reward of a win must stop there as well.
    data.setTotalGold(INT_MAX - 1);
    data.addTotalGold(5200);
    EXPECT_EQ(data.getTotalGold(), INT_MAX);
    data.onLevelPass(1, 100, 3);
    EXPECT_EQ(data.getTotalGold(), INT_MAX);
    // A negative amount is ignored here; were it added, the balance read back after the restart
    // would be INT_MAX - 10.
    data.addTotalGold(-10);
    EXPECT_EQ(restart().getTotalGold(), INT_MAX);
}

TEST_F(GameDataTest, BoosterStocksNeverGoBelowZeroAndNeverWrap) {
    writeRaw({{"boosterBomb", int32_t{5}}});
    GameData& data = restart();
    data.addBooster(BOOSTER_BOMB, 2);
    EXPECT_EQ(data.getBoosterCount(BOOSTER_BOMB), 7);
    // Five uses of a stock of 3: the last two find it empty and must leave it at 0.
    for (int use = 0; use < 5; ++use) {
        data.decreaseBooster(BOOSTER_HAMMER);
    }
    EXPECT_EQ(data.getBoosterCount(BOOSTER_HAMMER), 0);
    data.addBooster(BOOSTER_LINE, INT_MAX);
    EXPECT_EQ(data.getBoosterCount(BOOSTER_LINE), INT_MAX);
    // Boosters differ from coins here: a negative amount is applied and stopped at zero, so 3 - 10
    // gives 0.
    data.addBooster(BOOSTER_COLOR, -10);
    EXPECT_EQ(data.getBoosterCount(BOOSTER_COLOR), 0);
    // Values on both sides of the valid types, and the smallest int, must do nothing and read as
    // 0. The stocks read after the restart below show that no neighbouring one was touched.
    for (const int type : {static_cast<int>(BOOSTER_NONE), BOOSTER_TYPE_COUNT, -1, INT_MIN}) {
        SCOPED_TRACE(type);
        data.addBooster(type, 3);
        data.decreaseBooster(type);
        EXPECT_EQ(data.getBoosterCount(type), 0);
    }

    GameData& next = restart();
    EXPECT_EQ(next.getBoosterCount(BOOSTER_HAMMER), 0);
    EXPECT_EQ(next.getBoosterCount(BOOSTER_LINE), INT_MAX);
    EXPECT_EQ(next.getBoosterCount(BOOSTER_BOMB), 7);
    EXPECT_EQ(next.getBoosterCount(BOOSTER_COLOR), 0);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(GameDataTest, WinStreakEndsOnALossAndOnALevelTheAppDiedIn) {
    GameData* data = &restart();
    for (int win = 0; win < 2; ++win) {
        data->enterGame();
        data->leaveGame(true);
    }
    // The streak runs across runs of the app.
    data = &restart();
    EXPECT_EQ(data->getWinCount(), 2);
    data->enterGame();
    data->leaveGame(false);
    EXPECT_EQ(data->getWinCount(), 0);
    data->enterGame();
    data->leaveGame(true);
    EXPECT_EQ(data->getWinCount(), 1);

    // Killed while the level runs: the next start-up ends the streak, and says so on disk.
    data->enterGame();
    data = &restart();
    EXPECT_EQ(data->getWinCount(), 0);
    // The start that ends the streak also clears the mark on disk. If it stayed set, each further
    // start would end the streak again; the win below survives its restart.
    expectRaw(*readRaw(), "ingame", false);
    data->enterGame();
    data->leaveGame(true);
    EXPECT_EQ(restart().getWinCount(), 1);
}

TEST_F(GameDataTest, RatePromptCountsWholeDaysSinceItWasShown) {
    GameData& data = restart();
    data.setRateAbsDays();
    const std::pair<int64_t, int> cases[] = {
        {0, 0}, {DAY - 1, 0}, {DAY, 1}, {3 * DAY + 9 * DAY / 10, 3}, {14 * DAY, 14}};
    // The same object answers for all the times, so the days are worked out from the clock on each
    // call. They are rounded down: 86399 seconds are still 0 days.
    for (const auto& [elapsed, days] : cases) {
        mClock.set(NOW + elapsed);
        EXPECT_EQ(data.getLastRateAbsDays(), days) << elapsed << " s after";
    }
}

TEST_F(GameDataTest, VideoRewardWaitsNineHundredSecondsAfterTheLastOne) {
    // Pairs of when the video was watched, relative to now, and the wait left: 900 - 100 = 800,
    // and 900 - 899 = 1. At exactly 900 seconds the wait is over, and longer ago it stays 0 and
    // does not go negative.
    const std::pair<std::optional<int64_t>, int64_t> cases[] = {
        {std::nullopt, 0}, {-100, 800}, {-899, 1}, {-900, 0}, {-2000, 0}, {0, 900}};
    for (const auto& [watchedAgo, countdown] : cases) {
        SCOPED_TRACE(watchedAgo ? std::to_string(*watchedAgo) + " s" : "never watched");
        std::filesystem::remove(mPath);
        if (watchedAgo) {
            writeRaw({{"videoAdsTime", static_cast<int32_t>(NOW + *watchedAgo)}});
        }
        GameData& data = restart();
        data.calVideoAds();
        EXPECT_EQ(data.getVideoAdsCountdown(), countdown);
    }
    GameData& data = restart();
    data.videoAdsWatch();
    // Watching sets the full wait at once, without a call of calVideoAds in between.
    EXPECT_EQ(data.getVideoAdsCountdown(), 900);
    mClock.advance(600);
    data.calVideoAds();
    EXPECT_EQ(data.getVideoAdsCountdown(), 300);
}

TEST_F(GameDataTest, SequenceDayWrapsToTheFirstAfterTheSeventh) {
    GameData& data = restart();
    for (int day = 1; day <= 7; ++day) {
        data.increaseSequenceDay();
        // The index counts from 0 to 6, so the seventh step gives 7 % 7 = 0.
        EXPECT_EQ(data.getSequenceDay(), day % 7);
    }
    // One more step leaves the index at 1, so that the clearing has something to clear.
    data.increaseSequenceDay();
    data.clearSequenceDay();
    EXPECT_EQ(restart().getSequenceDay(), 0);
}

TEST_F(GameDataTest, DailyBonusOpensAtEveryLocalMidnight) {
    struct Case {
        const char* name;
        const char* zone;
        int64_t midnight;
        int64_t nextMidnight;
    };
    const Case cases[] = {
        {"UTC", "UTC0", JUNE_15, JUNE_15 + DAY},
        {"east of UTC", "JST-9", 1718377200, 1718463600},
        {"23-hour day", EASTERN, 1710046800, 1710129600},
        // 86400 s after this midnight it is still 23:00 of the same day.
        {"25-hour day", EASTERN, 1730606400, 1730696400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's zone has to be in force before the restart, because the midnights are worked
        // out in local time.
        TimeZoneGuard zone(c.zone);
        std::filesystem::remove(mPath);
        mClock.set(c.midnight + 30 * 60);
        GameData* data = &restart();
        EXPECT_EQ(data->collectDailyBonus(), 1);
        // The stamp is the midnight that began the day, not the moment of collecting at half past
        // twelve.
        EXPECT_EQ(data->getLastDailyRewardTime(), c.midnight);
        EXPECT_FALSE(data->canCollectDailyBonus());
        // The wait follows the real length of the day: 81000 seconds from 00:30 on the 23-hour
        // day, 88200 on the 25-hour one.
        EXPECT_EQ(data->getDailyBonusWait(), c.nextMidnight - mClock.now());
        EXPECT_EQ(data->collectDailyBonus(), 0);
        EXPECT_EQ(data->getSequenceDay(), 1);

        mClock.set(c.midnight + DAY);
        // A fixed 86400 seconds reaches the next midnight on a 24-hour day and passes it on the
        // 23-hour day, but falls an hour short on the 25-hour day, where the bonus must stay shut.
        EXPECT_EQ(data->canCollectDailyBonus(), c.midnight + DAY >= c.nextMidnight);
        mClock.set(c.nextMidnight - 1);
        EXPECT_FALSE(data->canCollectDailyBonus());
        EXPECT_EQ(data->getDailyBonusWait(), 1);

        mClock.set(c.nextMidnight);
        data = &restart();
        EXPECT_TRUE(data->canCollectDailyBonus());
        EXPECT_FALSE(data->clearMissedDailyBonus());
        EXPECT_EQ(data->collectDailyBonus(), 2);
        EXPECT_EQ(restart().getLastDailyRewardTime(), c.nextMidnight);
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(GameDataTest, DailyBonusRestartsAfterTheSeventhDayAndAfterAMissedDay) {
    GameData* data = &restart();
    // Collected at varying hours, late at night and just after midnight included.
    const int64_t hours[] = {10, 23, 0, 12, 23, 1, 7, 18};
    for (int day = 0; day < 8; ++day) {
        // The gaps between visits vary widely: day 1 is collected at 23:59 and day 2 at 00:59,
        // only an hour later, yet they count as two days in a row. The eighth visit wraps to the
        // first reward, 7 % 7 + 1 = 1.
        mClock.set(JUNE_15 + day * DAY + hours[day] * HOUR + 59 * 60);
        data = &restart();
        EXPECT_FALSE(data->clearMissedDailyBonus()) << "day " << day;
        EXPECT_EQ(data->collectDailyBonus(), day % 7 + 1) << "day " << day;
    }
    EXPECT_EQ(data->getSequenceDay(), 1);

    // Day 8 goes by without a visit; day 9 starts the run again.
    mClock.set(JUNE_15 + 9 * DAY + 5 * HOUR);
    data = &restart();
    EXPECT_TRUE(data->clearMissedDailyBonus());
    EXPECT_EQ(data->getSequenceDay(), 0);
    EXPECT_EQ(data->collectDailyBonus(), 1);

    // collectDailyBonus restarts a missed run by itself too.
    mClock.set(JUNE_15 + 12 * DAY);
    // The last collection was on day 9, so days 10 and 11 were missed. Without its own check the
    // call would go on with day 2.
    EXPECT_EQ(restart().collectDailyBonus(), 1);
}

TEST_F(GameDataTest, DailyBonusIsNeverLockedForMoreThanADayByAClockSetBack) {
    GameData* data = &restart();
    EXPECT_EQ(data->collectDailyBonus(), 1);

    // Back within the same day: nothing changes, the bonus opens at the next midnight.
    mClock.set(JUNE_15 + 8 * HOUR);
    EXPECT_FALSE(data->canCollectDailyBonus());
    EXPECT_EQ(data->getDailyBonusWait(), 16 * HOUR);
    EXPECT_TRUE(mLog.warnings().empty());

    // Back by two days: the collection reads as made today, not two days from now.
    mClock.set(JUNE_15 - 2 * DAY + 10 * HOUR);
    data = &restart();
    EXPECT_FALSE(data->canCollectDailyBonus());
    // From 10:00 to the next midnight. Had the stamp of 15 June been kept, the bonus would have
    // stayed shut for days.
    EXPECT_EQ(data->getDailyBonusWait(), 14 * HOUR);
    EXPECT_EQ(data->getLastDailyRewardTime(), JUNE_15 - 2 * DAY);
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("LastDailyRewardTime"), std::string::npos);

    mClock.set(JUNE_15 - DAY);
    data = &restart();
    EXPECT_FALSE(data->clearMissedDailyBonus());
    // The mended stamp lies one day back, so the run goes on with its second day and is not
    // treated as broken.
    EXPECT_EQ(data->collectDailyBonus(), 2);
    // The mended stamp was written to the file: this later start reads it without a second
    // warning.
    EXPECT_EQ(mLog.warnings().size(), 1u);
}

// One row: a bad value put in the file, the value the game must read instead, and what must be on
// disk after the mending. The last two can differ, as for the launch count, where start-up reads 0
// and stores 1.
struct BadValueCase {
    const char* name;
    const char* key;
    Raw stored;
    int levelCount;
    std::function<int64_t(GameData&)> read;
    int64_t expected;
    // What the file holds for the key afterwards; nullopt when the key is gone.
    std::optional<Raw> onDisk;
};

Bytes littleEndian(int64_t value) {
    Bytes bytes;
    for (int i = 0; i < 8; ++i) {
        // The cast to unsigned makes the shift well defined for negative values, which the
        // INT64_MIN row needs. The lowest byte goes first, whatever the byte order of the machine.
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    }
    return bytes;
}

TEST_F(GameDataTest, StoredValuesOutOfRangeReadAsTheNearestSoundValue) {
    const auto topLevel = [](GameData& d) { return d.getTopLevel(); };
    const auto countdown = [](GameData& d) {
        d.calVideoAds();
        return d.getVideoAdsCountdown();
    };
    // Numbers go to the nearest limit; stars in total stop at 2000 levels times 3, which is 6000.
    // A value of the wrong type or length cannot be mended, so its key is dropped and the default
    // read. Stamps in the future become now, or today's midnight for the daily bonus, and a stamp
    // before 1970 becomes 0, which leaves NOW / DAY = 19889 days. A top level beyond the catalogue
    // is cut only for reading; the 40 stays in the file.
    const std::vector<BadValueCase> cases = {
        {"negative coins", "TotalGold", int32_t{-50}, 0,
         [](GameData& d) { return d.getTotalGold(); }, 0, int32_t{0}},
        {"top level 0", "toplevel", int32_t{0}, 0, topLevel, 1, int32_t{1}},
        {"top level past the last there can be", "toplevel", int32_t{99999}, 0, topLevel, 2000,
         int32_t{2000}},
        {"top level beyond the catalogue", "toplevel", int32_t{40}, 30, topLevel, 30, int32_t{40}},
        {"top level of another type", "toplevel", true, 0, topLevel, 1, std::nullopt},
        {"stars above three", "star5", int32_t{7}, 0, [](GameData& d) { return d.getLevelStar(5); },
         3, int32_t{3}},
        {"negative stars", "star5", int32_t{-1}, 0, [](GameData& d) { return d.getLevelStar(5); },
         0, int32_t{0}},
        {"negative best score", "score5", int32_t{-9}, 0,
         [](GameData& d) { return d.getLevelMaxScore(5); }, 0, int32_t{0}},
        {"day index past the seventh day", "sequenceDayCount", int32_t{9}, 0,
         [](GameData& d) { return d.getSequenceDay(); }, 6, int32_t{6}},
        {"negative booster stock", "boosterBomb", int32_t{-4}, 0,
         [](GameData& d) { return d.getBoosterCount(BOOSTER_BOMB); }, 0, int32_t{0}},
        {"negative streak", "wincount", int32_t{-3}, 0, [](GameData& d) { return d.getWinCount(); },
         0, int32_t{0}},
        {"negative launch count", "user_run_total", int32_t{-2}, 0,
         [](GameData& d) { return d.getRunningTotal(); }, 0, int32_t{1}},
        {"rate level far below zero", "lastratelevelid", int32_t{INT_MIN}, 0,
         [](GameData& d) { return d.getLastRateLevelId(); }, 0, int32_t{0}},
        {"more stars than all levels hold", "TotalStar", int32_t{1000000000}, 0,
         [](GameData& d) { return d.getTotalStar(); }, 6000, int32_t{6000}},
        {"rate stamp of the wrong length", "time_rate", Bytes{1, 2, 3, 4, 5}, 0,
         [](GameData& d) { return d.getLastRateAbsDays(); }, 7, std::nullopt},
        {"rate stamp in the future", "time_rate", littleEndian(NOW + 5 * DAY), 0,
         [](GameData& d) { return d.getLastRateAbsDays(); }, 0, NOW_AS_BLOB},
        {"rate stamp before 1970", "time_rate", littleEndian(INT64_MIN), 0,
         [](GameData& d) { return d.getLastRateAbsDays(); }, NOW / DAY, littleEndian(0)},
        {"video stamp in the future", "videoAdsTime", int32_t{NOW + HOUR}, 0, countdown, 900,
         int32_t{NOW}},
        {"offer stamp in the future", "Ad0", int32_t{NOW + 2 * HOUR}, 0,
         [](GameData& d) { return d.getAdsNextAvailableTime(0); }, NOW, int32_t{NOW}},
        {"daily stamp on a later day", "LastDailyRewardTime", int32_t{JUNE_15 + 3 * DAY}, 0,
         [](GameData& d) { return d.getLastDailyRewardTime(); }, JUNE_15, int32_t{JUNE_15}},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(mPath);
        writeRaw({{c.key, c.stored}});
        // Cleared before the restart and not after it, because some keys are read during start-up
        // and their warning has to be counted.
        mLog.clear();
        GameData& data = restart();
        data.setLevelCount(c.levelCount);
        EXPECT_EQ(c.read(data), c.expected);
        // Mended once: reading again neither changes the value nor warns again.
        EXPECT_EQ(c.read(data), c.expected);
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find(mPath), std::string::npos) << mLog.warnings()[0];
        EXPECT_NE(mLog.warnings()[0].find(c.key), std::string::npos) << mLog.warnings()[0];

        // Mending on a read need not reach the file by itself, so the test flushes before it looks
        // at the raw store.
        ASSERT_TRUE(data.flush());
        const auto raw = readRaw();
        if (c.onDisk) {
            expectRaw(*raw, c.key, *c.onDisk);
        } else {
            EXPECT_FALSE(raw->hasKey(c.key));
        }
    }
}

TEST_F(GameDataTest, VideoRewardAfterAClockSetBackWaitsNoLongerThanItsCoolDown) {
    writeRaw({{"videoAdsTime", int32_t{NOW + 5 * HOUR}}});
    GameData& data = restart();
    data.calVideoAds();
    // The stamp counts as made now, giving the full 900 seconds. Taken as it stands, it would mean
    // five hours more.
    EXPECT_EQ(data.getVideoAdsCountdown(), 900);
    mClock.advance(900);
    data.calVideoAds();
    EXPECT_EQ(data.getVideoAdsCountdown(), 0);
}

TEST_F(GameDataTest, DamagedStoreFileStartsFromTheDefaultsWithOneWarning) {
    // Progress that differs from the defaults in every value checked below: level 2, 202 coins, 8
    // bombs and 3 stars. If any of it came through the damage, a check would fail.
    GameData& player = restart();
    player.onLevelPass(1, 100, 3);
    player.addBooster(BOOSTER_BOMB, 5);
    mData.reset();
    std::ifstream in(mPath, std::ios::binary);
    const Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cases cut at byte 10 and flip a bit in the third byte from the end, so the file has to
    // be long enough for both.
    ASSERT_GT(good.size(), 20u);
    Bytes flipped = good;
    flipped[flipped.size() - 3] ^= 0x10;

    const std::pair<const char*, Bytes> cases[] = {
        {"truncated by one byte", Bytes(good.begin(), good.end() - 1)},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 10)},
        {"one flipped bit", flipped},
        {"not a store at all", Bytes{'{', '"', 't', 'o', 'p', '"', ':', '9', '}'}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        {
            // The inner block closes the stream, so the bytes are in the file before the restart
            // opens it.
            std::ofstream out(mPath, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        mLog.clear();
        GameData& data = restart();
        EXPECT_EQ(data.getTopLevel(), 1);
        EXPECT_EQ(data.getTotalGold(), 200);
        EXPECT_EQ(data.getBoosterCount(BOOSTER_BOMB), 3);
        EXPECT_EQ(data.getLevelStar(1), 0);
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find(mPath), std::string::npos) << mLog.warnings()[0];
        // Start-up replaced the damaged file with a good one.
        mLog.clear();
        expectRaw(*readRaw(), "user_run_total", int32_t{1});
        EXPECT_TRUE(mLog.warnings().empty());
    }
}

TEST_F(GameDataTest, AStartWrittenInBackgroundIsOnDiskOnceTheStoreIsDone) {
    GameData& first = restart();
    first.enterGame(); // then killed while the level runs
    mData.reset();

    // The switch is static and outlives the test, so it is turned on just for this one
    // construction and off straight after.
    GameData::setStartWrittenInBackground(true);
    mStore.open(mPath);
    mData = std::make_unique<GameData>(mStore, mClock);
    GameData::setStartWrittenInBackground(false);
    EXPECT_EQ(mData->getRunningTotal(), 1);
    // Until the background write is done, the file may still hold the state of the first start,
    // with a count of 1 and the level marked as running.
    mStore.waitForBackgroundFlush();
    const auto raw = readRaw();
    expectRaw(*raw, "user_run_total", int32_t{2});
    expectRaw(*raw, "ingame", false);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(GameDataTest, SingletonStartsUpOnTheStoreTheHostSets) {
    restart().onLevelPass(1, 100, 2);
    mData.reset();

    KeyValueStore hostStore;
    hostStore.open(mPath);
    // Store and clock are set before the first getInstance(), so that the start-up runs on them.
    // The launch count of 1 below is the single start made through restart() above.
    GameData::setStore(&hostStore);
    GameData::setClock(&mClock);
    GameData* data = GameData::getInstance();
    EXPECT_EQ(GameData::getInstance(), data);
    EXPECT_EQ(data->getTopLevel(), 2);
    EXPECT_EQ(data->getRunningTotal(), 1);
    mClock.set(NOW + 100);
    data->videoAdsWatch();
    expectRaw(*readRaw(), "videoAdsTime", int32_t{NOW + 100});

    // Another store is another player's progress, started up afresh.
    KeyValueStore otherStore;
    otherStore.open(mDirectory.file("other.bin"));
    GameData::setStore(&otherStore);
    EXPECT_EQ(GameData::getInstance()->getTopLevel(), 1);
    EXPECT_EQ(GameData::getInstance()->getRunningTotal(), 0);

    // The store and the clock belong to this test and end with it, while the static pointers would
    // go on pointing at them.
    GameData::setStore(nullptr);
    GameData::setClock(nullptr);
}

// What the killed player scores and stars on each level, so that a reader can tell a whole
// save from a mix of two.
int scoreFor(int level) {
    // Each level has its own score, 3007 for level 3, so a score saved under the wrong level
    // shows.
    return level * 1000 + 7;
}

int starsFor(int level) {
    // Stays within 1 to 3 and gives three stars to levels 2, 5, 8 and so on, so the coins change
    // on some wins and not on others.
    return 1 + level % 3;
}

// Runs in the forked child until killed: wins level after level, reporting each completed
// save on `reportFd`. A 0 first says that start-up is over and the saves begin.
[[noreturn]] void runPlayer(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) {
        // _exit ends the child without the exit handlers and the buffered output it inherited from
        // the test process. Each way to stop has its own code, which the parent prints as the
        // status.
        _exit(2);
    }
    TestClock clock{NOW};
    GameData data(store, clock);
    const int started = 0;
    if (write(reportFd, &started, sizeof(started)) != static_cast<ssize_t>(sizeof(started))) {
        _exit(3);
    }
    for (;;) {
        const int level = data.getTopLevel();
        if (level == GameData::MAX_TOP_LEVEL) {
            // At the last level no win can unlock another, so the child just waits to be killed;
            // ending by itself would count as a failure in the parent.
            pause();
            continue;
        }
        data.enterGame();
        data.onLevelPass(level, scoreFor(level), starsFor(level));
        // The report comes only after onLevelPass has returned, so a reported level must be on
        // disk. A kill between the two calls leaves one save that was never reported.
        if (write(reportFd, &level, sizeof(level)) != static_cast<ssize_t>(sizeof(level))) {
            _exit(4);
        }
        data.leaveGame(true);
    }
}

// Checks that the file holds the whole state after winning levels 1..top - 1, and nothing of
// level top.
void expectWholeStateUpTo(const KeyValueStore& store, int top) {
    int threeStarWins = 0;
    for (int level = 1; level < top; ++level) {
        ASSERT_EQ(store.getIntegerForKey("score" + std::to_string(level), -1), scoreFor(level))
            << "level " << level << " of " << top;
        ASSERT_EQ(store.getIntegerForKey("star" + std::to_string(level), -1), starsFor(level))
            << "level " << level << " of " << top;
        threeStarWins += starsFor(level) == 3 ? 1 : 0;
    }
    // A score for the level still to be won would mean that a win was written without the unlock
    // that belongs to it.
    EXPECT_FALSE(store.hasKey("score" + std::to_string(top)));
    // The 200 is the default while no coins have been stored. For top 3, levels 1 and 2 were won
    // with 2 and 3 stars, so one win paid and the total is 202.
    EXPECT_EQ(store.getIntegerForKey("TotalGold", 200), 200 + 2 * threeStarWins);
}

TEST_F(GameDataTest, KillDuringPlayAlwaysLeavesTheLastWholeSave) {
    // A fixed seed gives the same delays on every run, though where each kill lands still depends
    // on the machine.
    std::mt19937 timing(1011u);
    std::uniform_int_distribution<int> delayMs(0, 30);
    constexpr int ROUNDS = 30;
    // The file is kept from round to round, so every player goes on where the killed one stopped,
    // and top carries that level over.
    int top = 1;
    // The last round waits for a reported save, so the test cannot pass without saves.
    for (int round = 0; round <= ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The kill must land among the saves, not in the start-up before them.
        const KilledChild run =
            killChildDuringWork([this](int reportFd) { runPlayer(mPath, reportFd); }, 1,
                                round == ROUNDS ? -1 : delayMs(timing));
        EXPECT_TRUE(run.killed) << "the player stopped by itself, status " << run.status;
        ASSERT_FALSE(run.reports.empty()) << "the player never started";
        EXPECT_EQ(run.reports[0], 0);

        // Every reported save won the level above the one before.
        int saved = top;
        for (size_t i = 1; i < run.reports.size(); ++i) {
            EXPECT_EQ(run.reports[i], saved);
            saved = run.reports[i] + 1;
        }

        mLog.clear();
        // A plain store is used because a start of GameData would write to the file before it
        // could be examined.
        KeyValueStore store;
        ASSERT_TRUE(store.open(mPath));
        EXPECT_TRUE(mLog.warnings().empty());
        // The default of 1 covers a child killed before its first win was saved.
        const int stored = store.getIntegerForKey("toplevel", 1);
        // Never less than the last reported save; at most one save it did not live to report.
        EXPECT_GE(stored, saved);
        EXPECT_LE(stored, saved + 1);
        expectWholeStateUpTo(store, stored);
        top = stored;
    }
    EXPECT_GT(top, 1);
    RecordProperty("levelsWon", top - 1);
}

} // namespace
