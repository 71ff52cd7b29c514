// Fuzz entry point for the progress file: the input is the whole file, read as a start-up
// reads it (the key/value store, then the progress store over it). Promises, besides no
// crash or sanitizer report:
// - a file the store refuses leaves it empty with exactly one warning; one it takes, none;
// - a file it takes writes back as what flush would write, and that reads back the same;
// - whatever the file held, the progress store's values are within their documented
//   ranges, and a second start-up over what the first left reads the same values and has
//   nothing more to mend.
// Each input runs twice: as it is, and with the header's length and checksum made to fit
// its payload, since a mutation would otherwise almost never get past the checksum to the
// entries and the values behind it.
#include "FuzzSupport.h"
#include "engine/core/KeyValueStore.h"
#include "meta/Clock.h"
#include "meta/GameData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// 2026-01-01 10:00 UTC, so that time stamps and mends do not depend on the day of the run.
class FixedClock : public Clock {
public:
    int64_t now() const override { return 1767261600; }
};

// The progress store's values, read through every getter that mends what it reads.
struct Progress {
    int topLevel = 0;
    int sequenceDay = 0;
    int gold = 0;
    int totalStar = 0;
    int winCount = 0;
    int boosters[4] = {};
    int stars[13] = {};
    int scores[13] = {};
    int64_t dailyReward = 0;
    int rateDays = 0;
    int rateLevel = 0;
    bool rateOk = false;
    int64_t videoCountdown = 0;
    int64_t ads[3] = {};

    bool operator==(const Progress& other) const {
        bool same = topLevel == other.topLevel && sequenceDay == other.sequenceDay &&
                    gold == other.gold && totalStar == other.totalStar &&
                    winCount == other.winCount && dailyReward == other.dailyReward &&
                    rateDays == other.rateDays && rateLevel == other.rateLevel &&
                    rateOk == other.rateOk && videoCountdown == other.videoCountdown;
        for (int i = 0; i < 4; ++i) {
            same = same && boosters[i] == other.boosters[i];
        }
        for (int i = 0; i < 13; ++i) {
            same = same && stars[i] == other.stars[i] && scores[i] == other.scores[i];
        }
        for (int i = 0; i < 3; ++i) {
            same = same && ads[i] == other.ads[i];
        }
        return same;
    }
};

constexpr int kLevelCount = 36;

// CRC-32 (IEEE, as zlib computes it), the store's checksum.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

void putU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Reads everything, checking each value against its documented range.
Progress readProgress(GameData& data, const Clock& clock) {
    Progress read;
    read.topLevel = data.getTopLevel();
    check(read.topLevel >= 1 && read.topLevel <= kLevelCount);
    read.sequenceDay = data.getSequenceDay();
    check(read.sequenceDay >= 0 && read.sequenceDay < GameData::DAILY_BONUS_DAYS);
    read.gold = data.getTotalGold();
    check(read.gold >= 0);
    read.totalStar = data.getTotalStar();
    check(read.totalStar >= 0 && read.totalStar <= GameData::MAX_STARS * GameData::MAX_TOP_LEVEL);
    read.winCount = data.getWinCount();
    check(read.winCount >= 0);
    for (int type = 1; type <= 4; ++type) {
        read.boosters[type - 1] = data.getBoosterCount(type);
        check(read.boosters[type - 1] >= 0);
    }
    check(data.getBoosterCount(0) == 0 && data.getBoosterCount(5) == 0);
    // Levels 1..12 and the last one a store may hold.
    for (int i = 0; i < 13; ++i) {
        const int level = i < 12 ? i + 1 : GameData::MAX_TOP_LEVEL;
        read.stars[i] = data.getLevelStar(level);
        check(read.stars[i] >= 0 && read.stars[i] <= GameData::MAX_STARS);
        read.scores[i] = data.getLevelMaxScore(level);
        check(read.scores[i] >= 0);
    }
    check(data.getLevelStar(0) == 0 && data.getLevelStar(GameData::MAX_TOP_LEVEL + 1) == 0);
    read.dailyReward = data.getLastDailyRewardTime();
    check(read.dailyReward <= clock.now());
    check(data.getDailyBonusWait() >= 0);
    read.rateDays = data.getLastRateAbsDays();
    check(read.rateDays >= 0);
    read.rateLevel = data.getLastRateLevelId();
    read.rateOk = data.isRateClickOk();
    data.calVideoAds();
    read.videoCountdown = data.getVideoAdsCountdown();
    check(read.videoCountdown >= 0 && read.videoCountdown <= GameData::VIDEO_ADS_COOLDOWN);
    for (int offer = 0; offer < 3; ++offer) {
        read.ads[offer] = data.getAdsNextAvailableTime(offer);
        check(read.ads[offer] <= clock.now());
    }
    return read;
}

void startUpOver(const std::vector<uint8_t>& file) {
    FuzzLog::reset();
    KeyValueStore store;
    const bool taken = store.openBytes(file, "fuzz.bin");
    check(FuzzLog::warnings("KeyValueStore") == (taken ? 0 : 1));
    if (taken) {
        const std::vector<uint8_t> written = store.toBytes();
        KeyValueStore reread;
        check(reread.openBytes(written, "written.bin"));
        check(reread.toBytes() == written);
    }

    static const FixedClock _clock;
    Progress first;
    {
        GameData start(store, _clock);
        start.setLevelCount(kLevelCount);
        first = readProgress(start, _clock);
    }
    // The next start-up reads the file the first one would have left.
    KeyValueStore next;
    check(next.openBytes(store.toBytes(), "next.bin"));
    FuzzLog::reset();
    GameData restart(next, _clock);
    restart.setLevelCount(kLevelCount);
    check(readProgress(restart, _clock) == first);
    // A top level beyond the catalogue is kept on purpose (a build with more levels wrote
    // it) and said again at every start-up; nothing else is left to mend.
    const bool keptTopLevel = next.getIntegerForKey("toplevel", 1) > kLevelCount;
    check(FuzzLog::warnings("GameData") == (keptTopLevel ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLog::install();
    std::vector<uint8_t> file(data, data + size);
    startUpOver(file);
    constexpr size_t kHeader = 16;
    if (file.size() >= kHeader) {
        putU32(file, 8, static_cast<uint32_t>(file.size() - kHeader));
        putU32(file, 12, crc32(file.data() + kHeader, file.size() - kHeader));
        startUpOver(file);
    }
    return 0;
}
