// The shop's and the rewards' fixed figures: the in-level booster prices, the two advert
// offers of the coin shop, the seven days of the daily bonus and the reward pictures.
//
// Every table is read-only. Indices come from the game's own code (a BoosterType, a day
// 1..7, an offer 0..1, a reward kind 0..4); the accessors give a safe value (0, "" or a
// reward of nothing) for any index outside a table instead of reading past it, because a
// day or a kind may come from a stored value.
#pragma once

#include <cstdint>

// One reward of the daily bonus: `kind` 0 is coins, 1..4 a BoosterType; `amount` how many.
struct DailyReward {
    static constexpr int KIND_COINS = 0;

    int kind;
    int amount;
};

struct ShopTables {
    // Boosters come in packs of this many.
    static constexpr int BOOSTER_PACK_SIZE = 3;
    // The coin shop's advert offers: 0 an interstitial advert, 1 a rewarded video. Each
    // comes back this long after its last use.
    static constexpr int AD_OFFER_COUNT = 2;
    static constexpr int AD_OFFER_INTERSTITIAL = 0;
    static constexpr int AD_OFFER_VIDEO = 1;
    static constexpr int64_t AD_OFFER_COOLDOWN = 900;
    // Coins of the shop's own video pack (purchase layout), the same as offer 1's.
    static constexpr int VIDEO_PACK_COINS = 90;
    static constexpr int DAILY_REWARDS_PER_DAY = 2;

    // Coins for a pack of BOOSTER_PACK_SIZE boosters of a BoosterType; 0 for any other.
    static int getBoosterPrice(int type);
    // Coins an advert offer pays; 0 for any other index.
    static int getAdOfferCoins(int offer);
    // Reward `index` (0, 1) of day 1..7; a reward of nothing (coins, 0) for any other.
    static DailyReward getDailyReward(int day, int index);
    // The picture of a reward kind (bnSpriteNames); "" for any other.
    static const char* getRewardIcon(int kind);
    // The picture of a BoosterType (boosterRewardIcons); "" for any other.
    static const char* getBoosterRewardIcon(int type);

    ShopTables() = delete;
};

// Coins for a pack of boosters, by BoosterType; index 0 unused.
extern const int szBoosterPrices[5];
extern const int szAdOfferCoins[ShopTables::AD_OFFER_COUNT];
// Days 1..7 at index 0..6, two rewards a day.
extern const DailyReward szDailyBonus[7][ShopTables::DAILY_REWARDS_PER_DAY];
// Reward pictures by kind: 0 coins, 1..4 the boosters.
extern const char* const bnSpriteNames[5];
// The same pictures by BoosterType, for the flying icons and the free video reward.
extern const char* const* const boosterRewardIcons;
