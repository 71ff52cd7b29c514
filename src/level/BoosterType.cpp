/*
 * Turns booster numbers into script names and back through one table, so a new booster needs its
 * name at the index of its number.
 */
#include "level/BoosterType.h"

const char* const szBoosterNames[BOOSTER_TYPE_COUNT] = {"", "hammer", "line", "bomb", "colour"};

const char* getBoosterName(int type) {
    return type > BOOSTER_NONE && type < BOOSTER_TYPE_COUNT ? szBoosterNames[type] : "";
}

int findBoosterByName(const std::string& name) {
    for (int type = BOOSTER_HAMMER; type < BOOSTER_TYPE_COUNT; ++type) {
        if (name == szBoosterNames[type]) {
            return type;
        }
    }
    return BOOSTER_NONE;
}
