// CoinPack: the five coin packs sold in the store, by shop entry.
//
// The product ids are what the store knows the packs by and what the Java side hands back
// when a purchase completes; the coins and US$ prices are the fixed figures the shop shows
// and the analytics report (never prices queried from the store).
#pragma once

#include <string>

struct CoinPack {
    static constexpr int COUNT = 5;

    int coins;
    float price;
    const char* productId;

    // The shop entry (0..COUNT - 1) of a product id; -1 for any other text.
    static int findEntry(const std::string& productId);
    // The pack of an entry; entries outside 0..COUNT - 1 are a programming error.
    static const CoinPack& get(int entry);
};

extern const CoinPack szCoinPacks[CoinPack::COUNT];
