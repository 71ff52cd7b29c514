// Progress and meta game: the player's progress store, the flags of the running level, and
// (beside them in this folder) the level map, the dialogs around a level, the shop and the
// rewards.
//
// GameData is the one place where progress and economy live between runs: the highest
// unlocked level, stars and best score per level, coins, the stocks of the four in-level
// boosters, the win streak, the launch counter, the daily-bonus day and the time stamps of
// the rate prompt, the free video reward and the timed shop offers. GameState (GameState.h)
// holds the flags of the level being played, which are never stored.
//
// Decisions a reader must know:
// - The stored format is fixed: every key, type, default and encoding below is what
//   earlier runs wrote and what any build of the game reads, so one store file serves them
//   all. Time stamps kept as int hold the low 32 bits of the seconds since the epoch; the
//   rate stamp is an 8-byte blob, the signed 64-bit seconds, little-endian.
//
//     key                   type  absent  meaning
//     "toplevel"            int   1       highest unlocked level, 1..2000
//     "star%d"              int   0       best stars of level %d, 0..3
//     "score%d"             int   0       best score of level %d
//     "TotalGold"           int   200     coin balance
//     "TotalStar"           int   0       total of stars shown on the level map
//     "boosterHammer"       int   3       stock of the hammer (BOOSTER_HAMMER)
//     "boosterHV"           int   3       stock of the line booster (BOOSTER_LINE)
//     "boosterBomb"         int   3       stock of the bomb booster (BOOSTER_BOMB)
//     "boosterRubic"        int   3       stock of the colour booster (BOOSTER_COLOR)
//     "sequenceDayCount"    int   0       daily-bonus day index, 0..6
//     "LastDailyRewardTime" int   below   local midnight of the last daily collection
//     "wincount"            int   0       levels won in a row without a loss or abandon
//     "ingame"              bool  false   a level is being played
//     "user_run_total"      int   0       start-ups of the app before this one
//     "lastratelevelid"     int   0       top level when the rate prompt was last shown
//     "time_rate"           blob  absent  when the rate prompt was last shown
//     "rateok"              bool  false   the player accepted to rate the game
//     "videoAdsTime"        int   0       free video reward last taken; 0 never
//     "Ad%d"                int   0       timed shop offer %d last used; 0 never
//     "has_iab"             bool  false   at least one coin purchase was completed
//     "payPending_<id>"     int   0       purchases of product <id> asked, not answered
//
//   An absent "LastDailyRewardTime" reads as the current day's local midnight minus 86400,
//   so a new player may collect at once. The sound settings "bgMusicOn" and
//   "soundEffectsOn" live in the same store but belong to the sound manager.
// - Whatever is stored is outside input (an older build, a hand-edited file, a clock that
//   was set back). A value of the wrong type or out of its range, a rate stamp of the
//   wrong length and a time stamp later than now are read as the nearest sound value (the
//   range's bound; the default; now, or today's midnight for the daily collection), mended
//   in the store and written at once, and logged once with the store's file and the key.
//   Nothing stored reaches an index or a sum unchecked. Counters (coins, stocks, streak,
//   launches) saturate at the largest int instead of wrapping, and never go below 0.
// - Time stamps kept as int are read back as the full time, nearest to now, whose low
//   32 bits they hold, so the cool-downs still work after 2038.
// - Days are local calendar days (Clock.h), not spans of 86400 s: the daily bonus can be
//   collected once per calendar day, from the local midnight after the last collection,
//   even on the 23- and 25-hour days of a daylight-saving change.
// - When it flushes: the store writes to disk only on flush, so every operation that
//   changes a stored value flushes once, at its end, after all its changes (onLevelPass
//   unlocks, scores, stars and pays in one write: a kill never leaves half of it). A flush
//   of an unchanged store writes nothing. An operation of several changes reads all it
//   needs before its first change, so the flush of a mend never splits it. The host also
//   calls flush() when the app goes to the background. A failed flush is logged by the
//   store and retried by the next one; the values stay in memory.
//
// Ownership: the host opens the store (`--store FILE`, else KeyValueStore::defaultPath())
// and hands it over with setStore before the first getInstance; it keeps owning it, and
// it must outlive the run. Without setStore, getInstance opens a store of its own at the
// default path. Tests either build a GameData on a store of their own (each such object
// is one run of the app) or call setStore with one.
//
// Threads: main thread only, except getTopLevel, which the Java side's query may call
// from its own thread (the value is atomic). Build the instance on the main thread first.
//
// Usage:
//   KeyValueStore store;
//   store.open(path);
//   GameData::setStore(&store);
//   GameData* data = GameData::getInstance(); // counts the start-up, resets an abandoned streak
//   data->setLevelCount(LevelManager::getInstance()->getLevelCount());
//   data->onLevelPass(level, score, stars);   // written before it returns
// The program sets setStartWrittenInBackground(true) before the first getInstance.
#pragma once

#include "engine/core/KeyValueStore.h"
#include "meta/Clock.h"

#include <atomic>
#include <cstdint>
#include <string>

class GameData {
public:
    static constexpr int MAX_TOP_LEVEL = 2000;
    static constexpr int MAX_STARS = 3;
    static constexpr int DEFAULT_GOLD = 200;
    static constexpr int DEFAULT_BOOSTER_STOCK = 3;
    // Coins paid for every three-star win, replays included.
    static constexpr int THREE_STAR_GOLD = 2;
    static constexpr int DAILY_BONUS_DAYS = 7;
    // Seconds between two free video rewards.
    static constexpr int64_t VIDEO_ADS_COOLDOWN = 900;
    // What getLastRateAbsDays reports before the rate prompt was ever shown.
    static constexpr int RATE_DAYS_NEVER_SHOWN = 7;

    // The instance of the run, started up on first use over the store given to setStore
    // (or its own at the default path); never destroyed during the run.
    static GameData* getInstance();
    // The store the next getInstance starts up on; null goes back to an own store at the
    // default path. Drops the current instance, so pointers to it must not be kept.
    static void setStore(KeyValueStore* store);
    // The clock of the instance and of later ones; null is the system clock. Not owned;
    // it must outlive its use.
    static void setClock(const Clock* clock);
    // Whether the start-up's write (the counted start, a mended streak) goes to disk in the
    // background (KeyValueStore::flushInBackground) rather than before the constructor
    // returns: a host's first frame need not wait for two fsyncs. Off by default. Later
    // writes are unchanged.
    static void setStartWrittenInBackground(bool background);

    // One start-up of the app over `store`: loads the cached values, counts the start-up
    // and ends a streak that a killed level left open, then flushes. Neither argument is
    // owned; both must outlive this object.
    GameData(KeyValueStore& store, const Clock& clock);
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The number of levels in the catalogue: the top level is kept within it (a store
    // from a build with more levels still opens the last one here, and its stored value
    // is left as it is). 0 or less means unknown, which bounds it by MAX_TOP_LEVEL only.
    void setLevelCount(int count);
    // Writes pending changes; false when the store could not be written (it logged why).
    bool flush();
    // Seconds since the epoch on the clock the economy is counted by (setClock).
    int64_t now() const { return mClock->now(); }

    // --- Cached values -----------------------------------------------------------------
    // Highest unlocked level, 1..MAX_TOP_LEVEL and within the catalogue. Any thread.
    int getTopLevel() const { return mTopLevel.load(std::memory_order_relaxed); }
    // "user_run_total" as found at start-up, before this start-up was counted.
    int getRunningTotal() const { return mRunningTotal; }
    // Daily-bonus day index, 0..DAILY_BONUS_DAYS - 1.
    int getSequenceDay() const { return mSequenceDay; }
    // Seconds until the free video reward is offered again, 0..VIDEO_ADS_COOLDOWN, as of
    // the last calVideoAds or videoAdsWatch.
    int64_t getVideoAdsCountdown() const { return mVideoAdsCountdown; }

    // --- Level progress and the win streak ---------------------------------------------
    // Marks a level as being played, so that a kill during it ends the streak.
    void enterGame();
    // The level is over: a win lengthens the streak, anything else ends it.
    void leaveGame(bool won);
    int getWinCount();

    // Levels outside 1..MAX_TOP_LEVEL have no stored values: getters give 0, setters
    // do nothing.
    int getLevelStar(int level);
    int getLevelMaxScore(int level);
    // Stores the stars, clamped to 0..MAX_STARS.
    void setLevelStar(int level, int stars);
    // Stores the score unconditionally (a negative one as 0).
    void setLevelMaxScore(int level, int score);
    // One more level unlocked, up to the catalogue and MAX_TOP_LEVEL.
    void incTopLevel();
    // Makes `level` the highest unlocked one, clamped to 1 and the bound of incTopLevel
    // (tools and tests set up a player so; the game only ever unlocks one at a time).
    void setTopLevel(int level);
    // A won level: unlocks the next one when `level` is the top level, keeps the better
    // score and stars (more than MAX_STARS count as MAX_STARS), pays THREE_STAR_GOLD for
    // three stars; one flush for all of it.
    void onLevelPass(int level, int score, int stars);
    // A won level is left: leaveGame(true) and onLevelPass in one write, so that a kill
    // leaves the win wholly stored (streak, unlock, score, stars, coins) or not at all.
    void onLevelWon(int level, int score, int stars);

    // --- Coins and boosters ------------------------------------------------------------
    int getTotalGold();
    // Stores the balance; a negative one is stored as 0.
    void setTotalGold(int gold);
    // Adds coins, saturating at the largest int; a negative amount is ignored.
    void addTotalGold(int gold);
    // Takes `gold` coins when the balance holds them and returns true; else changes
    // nothing and returns false. A negative amount is refused.
    bool spendTotalGold(int gold);
    int getTotalStar();
    // Stores the total, clamped to 0..MAX_STARS * MAX_TOP_LEVEL.
    void setTotalStar(int stars);

    // Stock of a BoosterType (1..4); 0 for any other value.
    int getBoosterCount(int type) const;
    // Adds `count` to the stored stock (saturating, never below 0); other types do nothing.
    void addBooster(int type, int count);
    // One booster used; the stock never goes below 0. Other types do nothing.
    void decreaseBooster(int type);
    // Buys `count` boosters of `type` for `price` coins: the coins and the stock change in
    // one write, so a kill never takes the coins without the boosters. False, changing
    // nothing, when the balance is below the price, the type is not a booster or a figure
    // is negative.
    bool buyBooster(int type, int count, int price);

    // --- Store purchases ---------------------------------------------------------------
    // Each purchase the game asks of the store is recorded ("payPending_" + product id,
    // a count) before the store is asked, and the store's answer credits a recorded one
    // only: so an answer repeated for one purchase, or one arriving again after a kill,
    // is never credited twice, and a purchase answered after a restart still is.
    // A purchase of `productId` is about to be asked of the store.
    void addPurchaseRequest(const std::string& productId);
    // Purchases of `productId` asked and not answered yet.
    int getPurchaseRequests(const std::string& productId);
    // The store completed a purchase of `productId`: when one was asked, adds `coins` and
    // takes the request off in one write and returns true; otherwise changes nothing and
    // returns false.
    bool creditPurchase(const std::string& productId, int coins);

    // --- Daily bonus -------------------------------------------------------------------
    void clearSequenceDay();
    // The next day index, back to 0 after the seventh day.
    void increaseSequenceDay();
    // Seconds since the epoch of the last collection (see the key table for absent).
    int64_t getLastDailyRewardTime();
    void setLastDailyRewardTime(int64_t t);
    // Whether a local calendar day began since the last collection.
    bool canCollectDailyBonus();
    // Seconds until the bonus may be collected; 0 when it may be now.
    int64_t getDailyBonusWait();
    // The day 1..7 a collection now would pay (day 1 again after a missed calendar day);
    // 0 when today's bonus was taken already. Changes nothing.
    int getCollectableDailyDay();
    // Restarts the bonus at its first day when a whole calendar day went by without a
    // collection; returns whether it did. The daily-bonus dialog calls it when it opens.
    bool clearMissedDailyBonus();
    // Collects today's bonus: restarts a missed run of days, moves to the next day,
    // records the collection at today's local midnight and pays the day's two rewards
    // (ShopTables.h), all in one write, so a kill never leaves the day taken and its
    // rewards unpaid. Returns the day collected, 1..7; 0 (and nothing changed) when
    // today's was collected already.
    int collectDailyBonus();

    // --- Rate prompt -------------------------------------------------------------------
    int getLastRateLevelId();
    void setRateLevelId(int level);
    // Records now as the time the prompt was shown.
    void setRateAbsDays();
    // Whole days since the prompt was shown; RATE_DAYS_NEVER_SHOWN when it never was.
    int getLastRateAbsDays();
    bool isRateClickOk();
    void clickRateOk();

    // --- Adverts and purchases ---------------------------------------------------------
    // Recomputes the video countdown from the stored time of the last reward.
    void calVideoAds();
    // The free video reward was taken now: the countdown restarts.
    void videoAdsWatch();
    // The free video reward of one booster of `type` was taken now: the countdown
    // restarts and the booster is added in one write. Other types only restart it.
    void takeVideoReward(int type);
    // When timed shop offer `offer` was last used (seconds since the epoch), 0 for never.
    // The caller adds the offer's cool-down.
    int64_t getAdsNextAvailableTime(int offer);
    void setAdsClickTime(int offer);
    // Advert offer `offer` was used now and pays `coins`: both in one write.
    void useAdOffer(int offer, int coins);
    void setUserIabed();

private:
    static GameData* _instance;
    static KeyValueStore* _store;
    static const Clock* _clock;
    static bool _startInBackground;

    // The stored top level, sound, then within the catalogue.
    int readTopLevel();
    int topLevelBound() const;
    // Unlocks one more level in the store, without flushing; false at the bound.
    bool raiseTopLevel();
    // What a pass changes, read before anything is written (a read may mend and flush).
    struct LevelPass {
        int level = 0;
        int score = 0;
        int stars = 0;
        bool unlocks = false;
        bool betterScore = false;
        bool moreStars = false;
        int64_t gold = 0;
    };
    LevelPass readLevelPass(int level, int score, int stars);
    void writeLevelPass(const LevelPass& pass);
    void writeLevelStar(int level, int stars);
    void writeLevelMaxScore(int level, int score);
    void writeTotalGold(int64_t gold);
    void writeSequenceDay(int day);
    // Adds to the balance or a stock without flushing (saturating, never below 0).
    void writeGoldGain(int gold);
    void writeBoosterGain(int type, int count);
    void writeTimeStamp(const std::string& key, int64_t t);

    // Reads an int, giving `fallback` when absent; a value of another type is removed and
    // one outside lo..hi is clamped, each logged and flushed at once.
    int32_t readInteger(const std::string& key, int32_t fallback, int32_t lo, int32_t hi);
    bool readBool(const std::string& key, bool fallback);
    // Whether an int is stored under `key`; a value of another type is removed and logged.
    bool hasInteger(const std::string& key);
    // A time stamp kept as int, for keys where 0 means never: 0 when absent or never,
    // else the full time; a time after now is mended to now.
    int64_t readTimeStamp(const std::string& key);
    // When the rate prompt was shown, or -1 when it never was (or the stamp is unreadable).
    int64_t readRateTime();

    KeyValueStore& mStore;
    const Clock* mClock;
    // Read by the Java side's thread while the main thread plays.
    std::atomic<int> mTopLevel{1};
    int mLevelCount = 0;
    int mRunningTotal = 0;
    int mSequenceDay = 0;
    // Indexed by BoosterType - 1.
    int mBoosterStock[4] = {DEFAULT_BOOSTER_STOCK, DEFAULT_BOOSTER_STOCK, DEFAULT_BOOSTER_STOCK,
                            DEFAULT_BOOSTER_STOCK};
    int64_t mVideoAdsCountdown = 0;
};
