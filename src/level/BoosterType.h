// BoosterType: the four in-level boosters. The value indexes the player's stock and the
// booster tables (szBoosterSprteNames, szBoosterExplainText); 0 is no booster.
#pragma once

#include <string>

enum BoosterType : int {
    BOOSTER_NONE = 0,
    BOOSTER_HAMMER = 1,
    BOOSTER_LINE = 2,
    BOOSTER_BOMB = 3,
    BOOSTER_COLOR = 4,
};

constexpr int BOOSTER_TYPE_COUNT = 5;

// The boosters' short names as scripts and tools write them, by BoosterType: "hammer",
// "line", "bomb", "colour" (index 0, no booster, is "").
extern const char* const szBoosterNames[BOOSTER_TYPE_COUNT];
// The name of `type`; "" outside 1..4.
const char* getBoosterName(int type);
// The BoosterType called `name`; BOOSTER_NONE for any other word.
int findBoosterByName(const std::string& name);
