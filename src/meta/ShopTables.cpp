/*
 * Keeps the price, advert, bonus and picture tables together with range-checked lookups over them.
 * The BoosterType values serve directly as array indices, so the entries must stay in the order of
 * that enumeration.
 */
#include "meta/ShopTables.h"

#include "level/BoosterType.h"

const int szBoosterPrices[5] = {0, 150, 200, 250, 300};

const int szAdOfferCoins[ShopTables::AD_OFFER_COUNT] = {15, 90};

// Rows are looked up by day - 1: day 5 reads row 4 and gives two BOOSTER_LINE and two
// BOOSTER_BOMB.
const DailyReward szDailyBonus[7][ShopTables::DAILY_REWARDS_PER_DAY] = {
    {{BOOSTER_HAMMER, 1}, {DailyReward::KIND_COINS, 50}},
    {{BOOSTER_LINE, 1}, {DailyReward::KIND_COINS, 60}},
    {{BOOSTER_BOMB, 1}, {DailyReward::KIND_COINS, 70}},
    {{BOOSTER_COLOR, 1}, {DailyReward::KIND_COINS, 80}},
    {{BOOSTER_LINE, 2}, {BOOSTER_BOMB, 2}},
    {{BOOSTER_BOMB, 2}, {BOOSTER_COLOR, 2}},
    {{BOOSTER_COLOR, 3}, {DailyReward::KIND_COINS, 100}},
};

const char* const bnSpriteNames[5] = {
    "images/plist/UI/shop_coin_pack3.png", "images/plist/img_atlas2/Item_1.png",
    "images/plist/img_atlas2/Item_2.png",  "images/plist/img_atlas2/Item_line.png",
    "images/plist/img_atlas2/Item_3.png",
};

// This is the same array under a second name, so a changed picture shows in both lookups.
const char* const* const boosterRewardIcons = bnSpriteNames;

int ShopTables::getBoosterPrice(int type) {
    return type >= BOOSTER_HAMMER && type <= BOOSTER_COLOR ? szBoosterPrices[type] : 0;
}

int ShopTables::getAdOfferCoins(int offer) {
    return offer >= 0 && offer < AD_OFFER_COUNT ? szAdOfferCoins[offer] : 0;
}

DailyReward ShopTables::getDailyReward(int day, int index) {
    if (day < 1 || day > 7 || index < 0 || index >= DAILY_REWARDS_PER_DAY) {
        return {DailyReward::KIND_COINS, 0};
    }
    return szDailyBonus[day - 1][index];
}

const char* ShopTables::getRewardIcon(int kind) {
    // Kind 0, the coins, is valid here, while the booster lookup below starts at BOOSTER_HAMMER.
    return kind >= 0 && kind <= BOOSTER_COLOR ? bnSpriteNames[kind] : "";
}

const char* ShopTables::getBoosterRewardIcon(int type) {
    return type >= BOOSTER_HAMMER && type <= BOOSTER_COLOR ? boosterRewardIcons[type] : "";
}
