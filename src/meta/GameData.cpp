/*
 * Keeps the player's progress, coins, boosters, bonus days and cool-downs in a key-value store,
 * with the top level, sequence day and booster stock also held in memory. Reads go through helpers
 * that mend a value of the wrong type or range and flush at once, so even a getter can write to
 * disk. For that reason a compound change reads all it needs first, then uses the write helpers,
 * which change values without a closing flush, and flushes once at the end. Times are kept as
 * 32-bit integers and widened again around the current clock.
 */
#include "meta/GameData.h"

#include "engine/core/Log.h"
#include "level/BoosterType.h"
#include "meta/ShopTables.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const char* const TAG = "GameData";

const char* const KEY_TOP_LEVEL = "toplevel";
const char* const KEY_TOTAL_GOLD = "TotalGold";
const char* const KEY_TOTAL_STAR = "TotalStar";
const char* const KEY_SEQUENCE_DAY = "sequenceDayCount";
const char* const KEY_DAILY_REWARD_TIME = "LastDailyRewardTime";
const char* const KEY_WIN_COUNT = "wincount";
const char* const KEY_IN_GAME = "ingame";
const char* const KEY_RUN_TOTAL = "user_run_total";
const char* const KEY_RATE_LEVEL = "lastratelevelid";
const char* const KEY_RATE_TIME = "time_rate";
const char* const KEY_RATE_OK = "rateok";
const char* const KEY_VIDEO_ADS_TIME = "videoAdsTime";
const char* const KEY_HAS_IAB = "has_iab";
// Followed by a product id: purchases of it asked of the store and not answered yet.
const char* const KEY_PAY_PENDING = "payPending_";

// Indexed by BoosterType - 1.
const char* const szBoosterKeys[] = {"boosterHammer", "boosterHV", "boosterBomb", "boosterRubic"};

constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t TWO_TO_32 = 0x100000000LL;

// Guards each index into szBoosterKeys and mBoosterStock, which are both addressed by type - 1.
bool isBoosterType(int type) {
    return type >= BOOSTER_HAMMER && type <= BOOSTER_COLOR;
}

bool isStoredLevel(int level) {
    return level >= 1 && level <= GameData::MAX_TOP_LEVEL;
}

// Level 12 with the prefix "star" gives "star12"; the advert offers build their keys the same way.
std::string levelKey(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

// Sums are made in 64 bits and then limited here: 3000000000 becomes 2147483647, and a negative
// total becomes 0.
int32_t clampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// The low 32 bits of a time, as the signed int the store keeps.
int32_t lowBits(int64_t t) {
    // The time 2147483648, one past the signed range, has low bits 0x80000000 and is kept as
    // -2147483648; expandTime turns it back.
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(t));
    return static_cast<int32_t>(low >= 0x80000000u ? static_cast<int64_t>(low) - TWO_TO_32
                                                   : static_cast<int64_t>(low));
}

// The time nearest to `now` whose low 32 bits are `stored`: within 68 years of now this
// is the time that was stored, before and after the 32-bit seconds run out in 2038.
int64_t expandTime(int32_t stored, int64_t now) {
    // Unsigned subtraction wraps, so the distance is right across the 32-bit limit. With
    // -2147483648 stored and now at 2147483658, diff is 0xFFFFFFF6, which reads as -10 and gives
    // 2147483648.
    const uint32_t diff =
        static_cast<uint32_t>(stored) - static_cast<uint32_t>(static_cast<uint64_t>(now));
    const int64_t signedDiff =
        diff >= 0x80000000u ? static_cast<int64_t>(diff) - TWO_TO_32 : static_cast<int64_t>(diff);
    return now + signedDiff;
}

const Clock& systemClock() {
    static const Clock clock;
    return clock;
}

std::vector<uint8_t> rateTimeBytes(int64_t t) {
    const uint64_t bits = static_cast<uint64_t>(t);
    std::vector<uint8_t> bytes(8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The lowest byte comes first whatever the byte order of the machine, and
        // rateTimeFromBytes relies on that order.
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return bytes;
}

int64_t rateTimeFromBytes(const std::vector<uint8_t>& bytes) {
    // Expects at most 8 bytes, since a longer vector would shift by 64 or more; readRateTime
    // checks the size before calling.
    uint64_t bits = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    // Two's complement by hand: converting a large unsigned value to signed is not
    // defined to wrap before C++20.
    return bits > static_cast<uint64_t>(INT64_MAX) ? -static_cast<int64_t>(~bits) - 1
                                                   : static_cast<int64_t>(bits);
}

// Whether a whole local calendar day lies between the last collection and now.
bool isDayMissed(int64_t last, int64_t now) {
    // With the last collection on day 100, day 101 is still in sequence and day 102 is a miss.
    // Calendar day numbers are compared, so hours and daylight saving play no part.
    return Clock::localDayNumber(now) > Clock::localDayNumber(last) + 1;
}

} // namespace

GameData* GameData::_instance = nullptr;
KeyValueStore* GameData::_store = nullptr;
const Clock* GameData::_clock = nullptr;
bool GameData::_startInBackground = false;

void GameData::setStartWrittenInBackground(bool background) {
    // Read by the constructor, so it has an effect only when set before the instance is created.
    _startInBackground = background;
}

GameData* GameData::getInstance() {
    // The first call creates the instance, and that already writes: the constructor counts the run
    // and may end a win streak. Store and clock should therefore be set beforehand if the defaults
    // are not wanted.
    if (!_instance) {
        if (!_clock) {
            _clock = &systemClock();
        }
        if (!_store) {
            // Opened once for the process, like the store a host would open.
            static KeyValueStore ownStore;
            // The static store outlives the instance, so after setStore(nullptr) the next call
            // finds it open and uses it again.
            if (ownStore.getPath().empty()) {
                ownStore.open(KeyValueStore::defaultPath());
            }
            _store = &ownStore;
        }
        _instance = new GameData(*_store, *_clock);
    }
    return _instance;
}

void GameData::setStore(KeyValueStore* store) {
    // The instance holds a reference to its store and must go before the store is changed.
    // Pointers from an earlier getInstance are dead after this call; the next getInstance reads
    // everything anew from the given store, or from the process's own store when null was passed.
    delete _instance;
    _instance = nullptr;
    _store = store;
}

void GameData::setClock(const Clock* clock) {
    _clock = clock ? clock : &systemClock();
    // Unlike setStore this keeps the instance and its values in memory, and only later time
    // readings change.
    if (_instance) {
        _instance->mClock = _clock;
    }
}

// Loads the values held in memory, counts this run and settles a level that was left unfinished.
// All reads come before the first write, so a flush made by a mend cannot save half of the start.
GameData::GameData(KeyValueStore& store, const Clock& clock) : mStore(store), mClock(&clock) {
    mTopLevel = readTopLevel();
    // Kept in 0..6: the number of days collected in the running week, where 0 also stands for a
    // week just completed.
    mSequenceDay = readInteger(KEY_SEQUENCE_DAY, 0, 0, DAILY_BONUS_DAYS - 1);
    for (int type = BOOSTER_HAMMER; type <= BOOSTER_COLOR; ++type) {
        mBoosterStock[type - 1] =
            readInteger(szBoosterKeys[type - 1], DEFAULT_BOOSTER_STOCK, 0, INT32_MAX);
    }
    mRunningTotal = readInteger(KEY_RUN_TOTAL, 0, 0, INT32_MAX);
    const bool abandoned = readBool(KEY_IN_GAME, false);
    // The member keeps the count of runs before this one, while the store gets the count including
    // it.
    mStore.setIntegerForKey(KEY_RUN_TOTAL, clampToInt(static_cast<int64_t>(mRunningTotal) + 1));
    // The app ended while a level was being played: abandoning a level ends the streak.
    if (abandoned) {
        mStore.setBoolForKey(KEY_IN_GAME, false);
        mStore.setIntegerForKey(KEY_WIN_COUNT, 0);
    }
    if (_startInBackground) {
        mStore.flushInBackground();
    } else {
        flush();
    }
}

void GameData::setLevelCount(int count) {
    // A count of 0, or a negative one, means no catalogue limit. The top level is read again from
    // the store because a larger count may release a level that the former limit held back.
    mLevelCount = std::max(count, 0);
    mTopLevel = readTopLevel();
}

bool GameData::flush() {
    return mStore.flush();
}

int GameData::readTopLevel() {
    const int stored = readInteger(KEY_TOP_LEVEL, 1, 1, MAX_TOP_LEVEL);
    // Only the value in memory is limited. With 80 stored and 50 levels the player gets 50, and a
    // later catalogue of 100 levels brings back 80.
    if (mLevelCount > 0 && stored > mLevelCount) {
        LOG_WARNING(TAG,
                    "%s: \"%s\" is %d, beyond the %d levels of the catalogue; playing up to "
                    "level %d, the stored value is kept",
                    mStore.getPath().c_str(), KEY_TOP_LEVEL, stored, mLevelCount, mLevelCount);
        return mLevelCount;
    }
    return stored;
}

// --- Level progress and the win streak -------------------------------------------------

void GameData::enterGame() {
    // Flushed at once, so that a process killed during play leaves the flag for the next
    // constructor to find.
    mStore.setBoolForKey(KEY_IN_GAME, true);
    flush();
}

void GameData::leaveGame(bool won) {
    // The old streak is read before the flag is cleared, since that read may flush. A loss needs
    // no read and sets the streak to 0.
    const int64_t streak = won ? static_cast<int64_t>(getWinCount()) + 1 : 0;
    mStore.setBoolForKey(KEY_IN_GAME, false);
    mStore.setIntegerForKey(KEY_WIN_COUNT, clampToInt(streak));
    flush();
}

int GameData::getWinCount() {
    return readInteger(KEY_WIN_COUNT, 0, 0, INT32_MAX);
}

int GameData::getLevelStar(int level) {
    // A level outside 1..MAX_TOP_LEVEL counts as having no stars, and no key is looked up for it.
    return isStoredLevel(level) ? readInteger(levelKey("star", level), 0, 0, MAX_STARS) : 0;
}

int GameData::getLevelMaxScore(int level) {
    return isStoredLevel(level) ? readInteger(levelKey("score", level), 0, 0, INT32_MAX) : 0;
}

void GameData::setLevelStar(int level, int stars) {
    writeLevelStar(level, stars);
    flush();
}

void GameData::setLevelMaxScore(int level, int score) {
    writeLevelMaxScore(level, score);
    flush();
}

// Overwrites without comparing, so it can also lower the stars; keeping the best result is up to
// readLevelPass. The caller flushes.
void GameData::writeLevelStar(int level, int stars) {
    if (isStoredLevel(level)) {
        mStore.setIntegerForKey(levelKey("star", level), std::clamp(stars, 0, MAX_STARS));
    }
}

void GameData::writeLevelMaxScore(int level, int score) {
    if (isStoredLevel(level)) {
        mStore.setIntegerForKey(levelKey("score", level), std::max(score, 0));
    }
}

int GameData::topLevelBound() const {
    return mLevelCount > 0 ? std::min(mLevelCount, MAX_TOP_LEVEL) : MAX_TOP_LEVEL;
}

bool GameData::raiseTopLevel() {
    // Moves up by one level and leaves the flush to the caller. Memory and store are set together,
    // because getters in between may use either.
    const int current = getTopLevel();
    // At the bound nothing is written, so a stored level beyond a shorter catalogue is
    // never lowered.
    if (current >= topLevelBound()) {
        return false;
    }
    mTopLevel = current + 1;
    mStore.setIntegerForKey(KEY_TOP_LEVEL, current + 1);
    return true;
}

void GameData::incTopLevel() {
    raiseTopLevel();
    flush();
}

void GameData::setTopLevel(int level) {
    // Can lower the top level as well as raise it, and replaces the stored value even where that
    // was beyond the catalogue.
    const int top = std::clamp(level, 1, topLevelBound());
    mTopLevel = top;
    mStore.setIntegerForKey(KEY_TOP_LEVEL, top);
    flush();
}

void GameData::onLevelPass(int level, int score, int stars) {
    // One save: every read (which may mend and flush) comes before the first change, and
    // the only flush after the last, so a kill leaves all of it or none.
    writeLevelPass(readLevelPass(level, score, stars));
    flush();
}

void GameData::onLevelWon(int level, int score, int stars) {
    // The streak and the pass are both read before the play flag changes. The win, the new streak,
    // the unlock and the gold are then saved by one flush, so a kill cannot keep the unlock and
    // lose the streak.
    const int64_t streak = static_cast<int64_t>(getWinCount()) + 1;
    const LevelPass pass = readLevelPass(level, score, stars);
    mStore.setBoolForKey(KEY_IN_GAME, false);
    mStore.setIntegerForKey(KEY_WIN_COUNT, clampToInt(streak));
    writeLevelPass(pass);
    flush();
}

// Collects every decision and the gold balance without changing progress, so that writeLevelPass
// has nothing left to read from the store.
GameData::LevelPass GameData::readLevelPass(int level, int score, int stars) {
    LevelPass pass;
    pass.level = level;
    pass.score = score;
    pass.stars = std::clamp(stars, 0, MAX_STARS);
    // Only passing the current top level opens the next one; replaying level 5 with the top at 9
    // unlocks nothing.
    pass.unlocks = level == getTopLevel();
    // Strictly less, so an equal score is not written again.
    pass.betterScore = getLevelMaxScore(level) < score;
    pass.moreStars = getLevelStar(level) < pass.stars;
    pass.gold = getTotalGold();
    return pass;
}

void GameData::writeLevelPass(const LevelPass& pass) {
    if (pass.unlocks) {
        raiseTopLevel();
    }
    if (pass.betterScore) {
        writeLevelMaxScore(pass.level, pass.score);
    }
    if (pass.moreStars) {
        writeLevelStar(pass.level, pass.stars);
    }
    // Depends on this pass alone, not on moreStars, so a replay with three stars earns the gold
    // again.
    if (pass.stars == MAX_STARS) {
        writeTotalGold(pass.gold + THREE_STAR_GOLD);
    }
}

// --- Coins and boosters ----------------------------------------------------------------

int GameData::getTotalGold() {
    // DEFAULT_GOLD applies while the key is absent and is not stored by reading it; the first
    // write of a balance makes it permanent.
    return readInteger(KEY_TOTAL_GOLD, DEFAULT_GOLD, 0, INT32_MAX);
}

void GameData::writeTotalGold(int64_t gold) {
    mStore.setIntegerForKey(KEY_TOTAL_GOLD, clampToInt(gold));
}

void GameData::setTotalGold(int gold) {
    writeTotalGold(gold);
    flush();
}

void GameData::writeGoldGain(int gold) {
    // Ignores zero and negative gains. The balance read here may mend and flush, so a caller with
    // other changes pending reads the gold once before making them.
    if (gold > 0) {
        writeTotalGold(static_cast<int64_t>(getTotalGold()) + gold);
    }
}

void GameData::addTotalGold(int gold) {
    if (gold <= 0) {
        return;
    }
    writeGoldGain(gold);
    flush();
}

bool GameData::spendTotalGold(int gold) {
    const int balance = getTotalGold();
    // A refusal leaves the balance as it was. A price equal to the balance passes and leaves 0,
    // and a negative price is refused because it would add coins.
    if (gold < 0 || gold > balance) {
        return false;
    }
    writeTotalGold(balance - gold);
    flush();
    return true;
}

int GameData::getTotalStar() {
    return readInteger(KEY_TOTAL_STAR, 0, 0, MAX_STARS * MAX_TOP_LEVEL);
}

void GameData::setTotalStar(int stars) {
    mStore.setIntegerForKey(KEY_TOTAL_STAR, std::clamp(stars, 0, MAX_STARS * MAX_TOP_LEVEL));
    flush();
}

int GameData::getBoosterCount(int type) const {
    // Answers from memory, which each booster write keeps equal to the store, so it can be const
    // and never mends or flushes.
    return isBoosterType(type) ? mBoosterStock[type - 1] : 0;
}

void GameData::writeBoosterGain(int type, int count) {
    if (!isBoosterType(type)) {
        return;
    }
    const char* key = szBoosterKeys[type - 1];
    // Starts from the stored stock, or the default when none is stored, and adds in 64 bits so
    // that a large gain stops at INT32_MAX instead of overflowing.
    const int64_t stock =
        static_cast<int64_t>(readInteger(key, DEFAULT_BOOSTER_STOCK, 0, INT32_MAX)) + count;
    mBoosterStock[type - 1] = clampToInt(stock);
    mStore.setIntegerForKey(key, mBoosterStock[type - 1]);
}

void GameData::addBooster(int type, int count) {
    if (!isBoosterType(type)) {
        return;
    }
    writeBoosterGain(type, count);
    flush();
}

void GameData::decreaseBooster(int type) {
    if (!isBoosterType(type)) {
        return;
    }
    const char* key = szBoosterKeys[type - 1];
    const int stock = readInteger(key, DEFAULT_BOOSTER_STOCK, 0, INT32_MAX);
    // With none left the stock stays at 0 and the caller gets no sign of it.
    mBoosterStock[type - 1] = std::max(stock - 1, 0);
    mStore.setIntegerForKey(key, mBoosterStock[type - 1]);
    flush();
}

bool GameData::buyBooster(int type, int count, int price) {
    if (!isBoosterType(type) || count < 0 || price < 0) {
        return false;
    }
    // Both read before the first change, so a mend of either cannot flush half of it.
    const int balance = getTotalGold();
    // The result is dropped on purpose: the call is made for its mending, so that the same read
    // inside writeBoosterGain finds a sound value and does not flush after the coins are taken.
    readInteger(szBoosterKeys[type - 1], DEFAULT_BOOSTER_STOCK, 0, INT32_MAX);
    if (balance < price) {
        return false;
    }
    // Payment and goods reach the disk in the same flush, so a kill cannot take the coins without
    // giving the boosters.
    writeTotalGold(balance - price);
    writeBoosterGain(type, count);
    flush();
    return true;
}

// --- Store purchases -------------------------------------------------------------------

void GameData::addPurchaseRequest(const std::string& productId) {
    // Each product has its own counter: two requests for one product make it 2, and each credit
    // takes one off.
    const std::string key = KEY_PAY_PENDING + productId;
    mStore.setIntegerForKey(
        key, clampToInt(static_cast<int64_t>(readInteger(key, 0, 0, INT32_MAX)) + 1));
    flush();
}

int GameData::getPurchaseRequests(const std::string& productId) {
    // Without the key the count is 0, which is the state creditPurchase leaves after the last
    // pending request.
    return readInteger(KEY_PAY_PENDING + productId, 0, 0, INT32_MAX);
}

bool GameData::creditPurchase(const std::string& productId, int coins) {
    const std::string key = KEY_PAY_PENDING + productId;
    const int pending = readInteger(key, 0, 0, INT32_MAX);
    // Called for its mending, before the pending counter changes; writeGoldGain reads the balance
    // again below.
    getTotalGold();
    // Coins are paid only against a recorded request, so a repeated answer from the store is
    // refused once the counter is used up.
    if (pending == 0) {
        return false;
    }
    if (pending == 1) {
        mStore.deleteValueForKey(key);
    } else {
        mStore.setIntegerForKey(key, pending - 1);
    }
    // Saved by the same flush as the lowered counter, so a request cannot be paid and still stay
    // pending after a kill.
    writeGoldGain(coins);
    flush();
    return true;
}

// --- Daily bonus -----------------------------------------------------------------------

void GameData::writeSequenceDay(int day) {
    // Memory and store change together, and the value must already be within 0..6.
    mSequenceDay = day;
    mStore.setIntegerForKey(KEY_SEQUENCE_DAY, day);
}

void GameData::clearSequenceDay() {
    writeSequenceDay(0);
    flush();
}

void GameData::increaseSequenceDay() {
    // After 6 comes 0, which closes the week.
    writeSequenceDay((mSequenceDay + 1) % DAILY_BONUS_DAYS);
    flush();
}

int64_t GameData::getLastDailyRewardTime() {
    const int64_t now = mClock->now();
    // With no collection on record the answer lies before today's midnight, so the first bonus is
    // open at once.
    if (!hasInteger(KEY_DAILY_REWARD_TIME)) {
        return Clock::startOfLocalDay(now) - SECONDS_PER_DAY;
    }
    // Read directly because hasInteger has just confirmed the type, and any 32-bit pattern is a
    // valid shortened time.
    const int64_t last = expandTime(mStore.getIntegerForKey(KEY_DAILY_REWARD_TIME), now);
    // A collection on a later day than today means the clock was set back. Left alone it
    // would lock the bonus until the clock catches up; read as collected today, it opens
    // again tomorrow.
    if (Clock::localDayNumber(last) > Clock::localDayNumber(now)) {
        const int64_t today = Clock::startOfLocalDay(now);
        LOG_WARNING(TAG,
                    "%s: \"%s\" is %lld, on a later day than now (%lld); read as today's "
                    "midnight",
                    mStore.getPath().c_str(), KEY_DAILY_REWARD_TIME, static_cast<long long>(last),
                    static_cast<long long>(now));
        writeTimeStamp(KEY_DAILY_REWARD_TIME, today);
        flush();
        return today;
    }
    return last;
}

void GameData::setLastDailyRewardTime(int64_t t) {
    writeTimeStamp(KEY_DAILY_REWARD_TIME, t);
    flush();
}

bool GameData::canCollectDailyBonus() {
    return getDailyBonusWait() == 0;
}

int64_t GameData::getDailyBonusWait() {
    const int64_t last = getLastDailyRewardTime();
    const int64_t now = mClock->now();
    // getLastDailyRewardTime has already pulled a later day back to today, so past this test the
    // last collection was today. At 22:00 on a day without a clock change the wait is 7200
    // seconds.
    if (Clock::localDayNumber(now) > Clock::localDayNumber(last)) {
        return 0;
    }
    return std::max<int64_t>(Clock::startOfNextLocalDay(last) - now, 0);
}

int GameData::getCollectableDailyDay() {
    const int64_t last = getLastDailyRewardTime();
    const int64_t now = mClock->now();
    // Tells which day a collection would pay, without changing the sequence: 0 when today's is
    // taken, 1 after a missed day, otherwise the next in line. With two days collected it gives 3.
    if (Clock::localDayNumber(now) <= Clock::localDayNumber(last)) {
        return 0;
    }
    return isDayMissed(last, now) ? 1 : mSequenceDay + 1;
}

bool GameData::clearMissedDailyBonus() {
    // Resets the sequence but not the last collection time, so the bonus stays open and the next
    // collection pays day 1.
    if (!isDayMissed(getLastDailyRewardTime(), mClock->now())) {
        return false;
    }
    clearSequenceDay();
    return true;
}

int GameData::collectDailyBonus() {
    const int64_t last = getLastDailyRewardTime();
    const int64_t now = mClock->now();
    // Checked here again, not left to the button, so a second call on the same day pays nothing.
    if (Clock::localDayNumber(now) <= Clock::localDayNumber(last)) {
        return 0;
    }
    // Read before the first change, so that a mend of a stored value cannot flush half of
    // the collection.
    getTotalGold();
    for (int type = BOOSTER_HAMMER; type <= BOOSTER_COLOR; ++type) {
        readInteger(szBoosterKeys[type - 1], DEFAULT_BOOSTER_STOCK, 0, INT32_MAX);
    }
    if (isDayMissed(last, now)) {
        // Only sets the start for the next line, which moves it on to 1, so a week begun again
        // pays day 1.
        writeSequenceDay(0);
    }
    writeSequenceDay((mSequenceDay + 1) % DAILY_BONUS_DAYS);
    writeTimeStamp(KEY_DAILY_REWARD_TIME, Clock::startOfLocalDay(now));
    // The sequence has already moved on, so it now names the day being paid: 2 became 3 and pays
    // day 3, while 6 wrapped to 0 and pays day 7.
    const int day = mSequenceDay == 0 ? DAILY_BONUS_DAYS : mSequenceDay;
    for (int index = 0; index < ShopTables::DAILY_REWARDS_PER_DAY; ++index) {
        const DailyReward reward = ShopTables::getDailyReward(day, index);
        if (reward.kind == DailyReward::KIND_COINS) {
            writeGoldGain(reward.amount);
        } else {
            // For a reward other than coins the kind is the booster type itself.
            writeBoosterGain(reward.kind, reward.amount);
        }
    }
    flush();
    return day;
}

// --- Rate prompt -----------------------------------------------------------------------

int GameData::getLastRateLevelId() {
    return readInteger(KEY_RATE_LEVEL, 0, 0, MAX_TOP_LEVEL);
}

void GameData::setRateLevelId(int level) {
    mStore.setIntegerForKey(KEY_RATE_LEVEL, std::clamp(level, 0, MAX_TOP_LEVEL));
    flush();
}

void GameData::setRateAbsDays() {
    mStore.setDataForKey(KEY_RATE_TIME, rateTimeBytes(mClock->now()));
    flush();
}

int64_t GameData::readRateTime() {
    if (!mStore.hasKey(KEY_RATE_TIME)) {
        // Means never shown; it cannot be mistaken for a stamp, as stamps returned from here are 0
        // or more.
        return -1;
    }
    const std::vector<uint8_t> bytes = mStore.getDataForKey(KEY_RATE_TIME);
    if (bytes.size() != 8) {
        LOG_WARNING(TAG, "%s: \"%s\" is not an 8-byte time stamp (%zu bytes); read as absent",
                    mStore.getPath().c_str(), KEY_RATE_TIME, bytes.size());
        mStore.deleteValueForKey(KEY_RATE_TIME);
        flush();
        return -1;
    }
    const int64_t stamp = rateTimeFromBytes(bytes);
    const int64_t now = mClock->now();
    if (stamp >= 0 && stamp <= now) {
        return stamp;
    }
    // A stamp in the future becomes now, so the count of days starts again from 0; a negative one
    // becomes 0, which reads as very long ago.
    const int64_t sound = stamp > now ? now : 0;
    LOG_WARNING(TAG, "%s: \"%s\" is %lld, %s; read as %lld", mStore.getPath().c_str(),
                KEY_RATE_TIME, static_cast<long long>(stamp),
                stamp > now ? "later than now" : "before 1970", static_cast<long long>(sound));
    mStore.setDataForKey(KEY_RATE_TIME, rateTimeBytes(sound));
    flush();
    return sound;
}

int GameData::getLastRateAbsDays() {
    const int64_t shown = readRateTime();
    if (shown < 0) {
        return RATE_DAYS_NEVER_SHOWN;
    }
    // Counts full spans of 86400 seconds, not calendar days: 86399 seconds after the prompt still
    // give 0.
    return static_cast<int>(std::min<int64_t>((mClock->now() - shown) / SECONDS_PER_DAY, INT_MAX));
}

bool GameData::isRateClickOk() {
    return readBool(KEY_RATE_OK, false);
}

void GameData::clickRateOk() {
    mStore.setBoolForKey(KEY_RATE_OK, true);
    flush();
}

// --- Adverts and purchases -------------------------------------------------------------

void GameData::calVideoAds() {
    // A result of 0 stands for no advert watched yet, so no cool-down runs.
    const int64_t watched = readTimeStamp(KEY_VIDEO_ADS_TIME);
    if (watched == 0) {
        mVideoAdsCountdown = 0;
        return;
    }
    // Computed once and kept in the member, so it does not run down by itself and must be called
    // again to refresh it. An advert watched 100 seconds ago leaves VIDEO_ADS_COOLDOWN - 100.
    mVideoAdsCountdown =
        std::clamp<int64_t>(watched + VIDEO_ADS_COOLDOWN - mClock->now(), 0, VIDEO_ADS_COOLDOWN);
}

void GameData::videoAdsWatch() {
    writeTimeStamp(KEY_VIDEO_ADS_TIME, mClock->now());
    mVideoAdsCountdown = VIDEO_ADS_COOLDOWN;
    flush();
}

void GameData::takeVideoReward(int type) {
    if (isBoosterType(type)) {
        // Mends the stock before the time stamp is set. Cool-down and booster then share one
        // flush, so a kill cannot keep the reward without the cool-down.
        readInteger(szBoosterKeys[type - 1], DEFAULT_BOOSTER_STOCK, 0, INT32_MAX);
    }
    writeTimeStamp(KEY_VIDEO_ADS_TIME, mClock->now());
    mVideoAdsCountdown = VIDEO_ADS_COOLDOWN;
    writeBoosterGain(type, 1);
    flush();
}

int64_t GameData::getAdsNextAvailableTime(int offer) {
    // Gives the time the offer was last used, or 0 if it was not; a waiting period has to be added
    // by the caller.
    return readTimeStamp(levelKey("Ad", offer));
}

void GameData::setAdsClickTime(int offer) {
    writeTimeStamp(levelKey("Ad", offer), mClock->now());
    flush();
}

void GameData::useAdOffer(int offer, int coins) {
    // Read for its mending before the stamp changes, so that the offer's use and its coins are
    // saved together.
    getTotalGold();
    writeTimeStamp(levelKey("Ad", offer), mClock->now());
    writeGoldGain(coins);
    flush();
}

void GameData::setUserIabed() {
    mStore.setBoolForKey(KEY_HAS_IAB, true);
    flush();
}

// --- Reading and writing stored values -------------------------------------------------

void GameData::writeTimeStamp(const std::string& key, int64_t t) {
    mStore.setIntegerForKey(key, lowBits(t));
}

bool GameData::hasInteger(const std::string& key) {
    if (!mStore.hasKey(key)) {
        return false;
    }
    // The store gives the default for a value of another type, so two defaults tell.
    if (mStore.getIntegerForKey(key, 0) != mStore.getIntegerForKey(key, 1)) {
        LOG_WARNING(TAG, "%s: \"%s\" is not an integer; read as absent", mStore.getPath().c_str(),
                    key.c_str());
        mStore.deleteValueForKey(key);
        flush();
        return false;
    }
    return true;
}

// An absent key gives the fallback, which is neither checked against the range nor stored. A value
// outside the range is limited and saved: a sequence day of 9 with the range 0..6 is read and
// stored as 6.
int32_t GameData::readInteger(const std::string& key, int32_t fallback, int32_t lo, int32_t hi) {
    if (!hasInteger(key)) {
        return fallback;
    }
    const int32_t value = mStore.getIntegerForKey(key);
    const int32_t sound = std::clamp(value, lo, hi);
    if (sound != value) {
        LOG_WARNING(TAG, "%s: \"%s\" is %d, outside %d..%d; read as %d", mStore.getPath().c_str(),
                    key.c_str(), value, lo, hi, sound);
        mStore.setIntegerForKey(key, sound);
        // Saves everything set in the store so far, not just this key, which is why callers do
        // their reading before their first change.
        flush();
    }
    return sound;
}

bool GameData::readBool(const std::string& key, bool fallback) {
    if (!mStore.hasKey(key)) {
        return fallback;
    }
    // Tells the type by two defaults, as hasInteger does; a value that is not a boolean is removed
    // and the fallback returned.
    if (mStore.getBoolForKey(key, false) != mStore.getBoolForKey(key, true)) {
        LOG_WARNING(TAG, "%s: \"%s\" is not a boolean; read as %s", mStore.getPath().c_str(),
                    key.c_str(), fallback ? "true" : "false");
        mStore.deleteValueForKey(key);
        flush();
        return fallback;
    }
    return mStore.getBoolForKey(key);
}

int64_t GameData::readTimeStamp(const std::string& key) {
    if (!hasInteger(key)) {
        return 0;
    }
    const int32_t stored = mStore.getIntegerForKey(key);
    // Zero is kept for "no time recorded" and must not be widened around now.
    if (stored == 0) {
        return 0;
    }
    const int64_t now = mClock->now();
    const int64_t stamp = expandTime(stored, now);
    if (stamp > now) {
        // The clock was set back; left alone the cool-down would last until it catches up.
        LOG_WARNING(TAG, "%s: \"%s\" is %lld, later than now (%lld); read as now",
                    mStore.getPath().c_str(), key.c_str(), static_cast<long long>(stamp),
                    static_cast<long long>(now));
        // The mended stamp is stored, so the cool-down runs its full length from now and later
        // reads agree with this one.
        writeTimeStamp(key, now);
        flush();
        return now;
    }
    return stamp;
}
