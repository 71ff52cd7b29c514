/*
 * Maps store product ids to pack entries by a linear search of one fixed table; for example
 * "pay_gems1100" gives entry 2, for which get returns 1100 coins at 4.99.
 */
#include "bridge/CoinPack.h"

#include <cassert>

const CoinPack szCoinPacks[CoinPack::COUNT] = {
    {5200, 19.99f, "pay_gems5200"}, {2400, 9.99f, "pay_gems2400"}, {1100, 4.99f, "pay_gems1100"},
    {400, 1.99f, "pay_gems400"},    {200, 0.99f, "pay_gems200"},
};

int CoinPack::findEntry(const std::string& productId) {
    for (int entry = 0; entry < COUNT; ++entry) {
        if (productId == szCoinPacks[entry].productId) {
            return entry;
        }
    }
    return -1;
}

const CoinPack& CoinPack::get(int entry) {
    assert(entry >= 0 && entry < COUNT);
    return szCoinPacks[entry];
}
