/*
 * Plays through the seven-day bonus on a clock and a store that the tests control. A claim pays
 * the rewards of the current day, reports each one through the collect callback, moves the stored
 * day on and starts a countdown to the next local midnight. While the dialog stays open, that
 * countdown and the claim button follow the clock with each stepped frame. Tests that need a later
 * day write the day index and the last collection time into the store before they open the dialog.
 */
#include "meta/DailyBonusDialog.h"

#include "ShopFixture.h"
#include "meta/BonusNode.h"
#include "meta/DailyBonusGroup.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Collected = std::tuple<int, int, int>; // coins, booster type, count
// Per day 1..7: collected, tick shown, "next" shown.
using Tiles = std::vector<std::array<bool, 3>>;

class DailyBonusDialogTest : public ShopFixture {
protected:
    DailyBonusDialog* open() {
        DailyBonusDialog* dialog = DailyBonusDialog::create();
        dialog->setCollectCallback([this](int coins, int type, int count) {
            mCollected.emplace_back(coins, type, count);
        });
        return show(dialog);
    }
    static Button* claim(DailyBonusDialog* dialog) {
        return find<Button>(dialog->getLayoutRoot(), "btnClaim");
    }
    static Tiles tiles(DailyBonusDialog* dialog) {
        Tiles out;
        for (int day = 1; day <= 7; ++day) {
            const DailyBonusGroup* group = dialog->getGroup(day);
            // The order must match the WAITING, DONE and NEXT patterns below: collected, tick,
            // "next".
            out.push_back({group->isCollected(), group->isTickShown(), group->isTomorrowShown()});
        }
        return out;
    }
    // Makes the stored day index `index`, last collected yesterday.
    void storeDay(int index) {
        // The index counts from zero and equals the number of days already collected: 4 means that
        // days 1 to 4 are done and day 5 is up.
        mStore.setIntegerForKey("sequenceDayCount", index);
        mStore.setIntegerForKey("LastDailyRewardTime", static_cast<int32_t>(JUNE_15 - DAY));
        // The store is handed to GameData after both keys are written; keep that order when adding
        // keys.
        GameData::setStore(&mStore);
    }

    // Holds one entry per reward, not per claim, so a day with two rewards adds two. Coins come as
    // {50, 0, 0} and boosters as {0, type, count}.
    std::vector<Collected> mCollected;
};

// The tile that can be claimed today looks like this as well; NEXT marks the following day's tile
// once today's reward is taken.
constexpr std::array<bool, 3> WAITING{false, false, false};
constexpr std::array<bool, 3> DONE{true, true, false};
constexpr std::array<bool, 3> NEXT{false, false, true};

TEST_F(DailyBonusDialogTest, TheSevenDaysShowTheirRewardsAndTheFirstMayBeClaimed) {
    DailyBonusDialog* dialog = open();
    EXPECT_EQ(dialog->getLayoutName(), "DailyBonusDlg");
    // Each row holds kind and amount of the first reward, then of the second. Kind 0 is coins and
    // other kinds are booster types: {1, 1, 0, 50} pays one booster of type 1 and 50 coins. Day 5
    // is the only row without coins.
    const int rewards[7][4] = {{1, 1, 0, 50}, {2, 1, 0, 60}, {3, 1, 0, 70}, {4, 1, 0, 80},
                               {2, 2, 3, 2},  {3, 2, 4, 2},  {4, 3, 0, 100}};
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        DailyBonusGroup* group = dialog->getGroup(day);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(text(group, "dayLbl"), std::to_string(day));
        EXPECT_EQ(group->getFirstReward().kind, rewards[day - 1][0]);
        EXPECT_EQ(group->getFirstReward().amount, rewards[day - 1][1]);
        EXPECT_EQ(group->getSecondReward().kind, rewards[day - 1][2]);
        EXPECT_EQ(group->getSecondReward().amount, rewards[day - 1][3]);
        // text() returns this string when the label is not found, so the match shows that the
        // label is gone.
        EXPECT_EQ(text(group, "bonusItem1"), "(no label bonusItem1)") << "the placeholder goes";
        EXPECT_EQ(text(group, "count"), "x " + std::to_string(rewards[day - 1][1]));
    }
    EXPECT_EQ(tiles(dialog), Tiles(7, WAITING));
    EXPECT_TRUE(claim(dialog)->isEnabled()) << "a new player may collect at once";
    EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), "00:00:00");
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(DailyBonusDialogTest, ClaimingPaysTheDayOnceAndCountsDownToMidnight) {
    DailyBonusDialog* dialog = open();
    press(dialog->getLayoutRoot(), "btnClaim");
    // The booster is reported before the coins, in the order of the rewards on the tile.
    EXPECT_EQ(mCollected, (std::vector<Collected>{{0, 1, 1}, {50, 0, 0}}));
    // The player starts with 200 coins and three of each booster, so day 1 leads to 200 + 50 and 3
    // + 1.
    EXPECT_EQ(data().getTotalGold(), 250);
    EXPECT_EQ(data().getBoosterCount(1), 4);
    EXPECT_EQ(tiles(dialog), (Tiles{DONE, NEXT, WAITING, WAITING, WAITING, WAITING, WAITING}));
    // 10:00 now: fourteen hours to the next midnight, counted every frame.
    EXPECT_FALSE(claim(dialog)->isEnabled());
    EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), "14:00:00");
    // From 10:00:00 this leads to 23:58:57, which leaves 63 seconds, shown as 00:01:03.
    mClock.advance(13 * HOUR + 58 * 60 + 57);
    step();
    EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), "00:01:03");
    EXPECT_FALSE(claim(dialog)->isEnabled());

    // At midnight the next day opens, and pays once however often it is tapped.
    mClock.advance(63);
    step();
    EXPECT_TRUE(claim(dialog)->isEnabled());
    EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), "00:00:00");
    press(dialog->getLayoutRoot(), "btnClaim");
    press(dialog->getLayoutRoot(), "btnClaim");
    // Day 2 adds 60 to the 250 from before. A second payment would show here, and also as six
    // entries instead of four in mCollected.
    EXPECT_EQ(data().getTotalGold(), 310);
    EXPECT_EQ(data().getBoosterCount(2), 4);
    EXPECT_EQ(mCollected.size(), 4u);
    // The clock has moved fourteen hours from 10:00, so this collection falls exactly on the
    // midnight that starts 16 June.
    EXPECT_EQ(dialog->getLastCollection(), JUNE_15 + DAY);
}

TEST_F(DailyBonusDialogTest, DayFiveGivesBoostersOnlyAndDaySevenStartsTheWeekAgain) {
    storeDay(4);
    DailyBonusDialog* dialog = open();
    EXPECT_EQ(tiles(dialog)[3], DONE);
    EXPECT_EQ(tiles(dialog)[4], WAITING);
    press(dialog->getLayoutRoot(), "btnClaim");
    EXPECT_EQ(mCollected, (std::vector<Collected>{{0, 2, 2}, {0, 3, 2}}));
    // Both rewards of day 5 are boosters, so the starting 200 coins stay as they were.
    EXPECT_EQ(data().getTotalGold(), 200);
    EXPECT_EQ(dialog->getGroup(5)->isTickShown(), true);
    dialog->close(nullptr);
    settle();

    // Besides choosing day 7, this sets the last collection back to yesterday. Without it the
    // claim made just above would keep the button locked, as the clock has not moved.
    storeDay(6);
    mCollected.clear();
    dialog = open();
    press(dialog->getLayoutRoot(), "btnClaim");
    EXPECT_EQ(mCollected, (std::vector<Collected>{{0, 4, 3}, {100, 0, 0}}));
    // Claiming day 7 takes the index from 6 back to 0 at once, not at the next opening.
    EXPECT_EQ(data().getSequenceDay(), 0);
    // The week is over: every tile waits again, the first is next.
    EXPECT_EQ(tiles(dialog)[0], NEXT);
    EXPECT_EQ(tiles(dialog)[6], WAITING);
    dialog->close(nullptr);
    settle();

    // The claim for day 7 was made today, so a day must pass before day 1 can be collected again.
    mClock.advance(DAY);
    mCollected.clear();
    dialog = open();
    press(dialog->getLayoutRoot(), "btnClaim");
    EXPECT_EQ(mCollected, (std::vector<Collected>{{0, 1, 1}, {50, 0, 0}}));
}

TEST_F(DailyBonusDialogTest, OpeningMoreThanTwoDaysAfterTheLastCollectionStartsAtDayOne) {
    storeDay(3);
    // The last collection is stored as 14 June and the clock now stands on 17 June, so the streak
    // is broken.
    mClock.advance(2 * DAY);
    DailyBonusDialog* dialog = open();
    // The index drops from 3 to 0 on opening, before any claim, so the claim below pays day 1 and
    // not day 4.
    EXPECT_EQ(data().getSequenceDay(), 0);
    EXPECT_EQ(tiles(dialog), Tiles(7, WAITING));
    press(dialog->getLayoutRoot(), "btnClaim");
    EXPECT_EQ(mCollected, (std::vector<Collected>{{0, 1, 1}, {50, 0, 0}}));
}

TEST_F(DailyBonusDialogTest, OnDaylightSavingDaysTheTimerCountsToTheNextLocalMidnight) {
    // US Eastern time: 10 March 2024 has 23 hours, 3 November 2024 has 25.
    const struct {
        const char* day;
        int64_t oneAm; // 01:00 local, before the clocks change
        int64_t nextMidnight;
        const char* timer;
    } cases[] = {
        {"23-hour day", 1710050400, 1710129600, "22:00:00"},
        {"25-hour day", 1730610000, 1730696400, "24:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // The guard lives for one pass of the loop, so opening, claiming and counting down all
        // happen in this zone.
        TimeZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
        // Without a stored collection each pass starts like a new player, who may claim at once.
        mStore.deleteValueForKey("LastDailyRewardTime");
        mStore.deleteValueForKey("sequenceDayCount");
        mClock.set(c.oneAm);
        GameData::setStore(&mStore);
        DailyBonusDialog* dialog = open();
        press(dialog->getLayoutRoot(), "btnClaim");
        // At 01:00 a day of fixed length would leave 23 hours in both cases. The real gaps are
        // 1710129600 - 1710050400 = 79200 seconds, or 22 hours, and 1730696400 - 1730610000 =
        // 86400 seconds, or 24 hours.
        EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), c.timer);
        // One second before midnight the button must still be locked, and at midnight itself it
        // must open, which pins the limit to the exact second.
        mClock.set(c.nextMidnight - 1);
        step();
        EXPECT_EQ(text(dialog->getLayoutRoot(), "time"), "00:00:01");
        EXPECT_FALSE(claim(dialog)->isEnabled());
        mClock.set(c.nextMidnight);
        step();
        EXPECT_TRUE(claim(dialog)->isEnabled());
        dialog->close(nullptr);
        settle();
    }
}

} // namespace
