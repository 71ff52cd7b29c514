// BoosterType: the four in-level boosters. The value indexes the player's stock and the
// booster tables (szBoosterSprteNames, szBoosterExplainText); 0 is no booster.
#pragma once

enum BoosterType : int {
    BOOSTER_NONE = 0,
    BOOSTER_HAMMER = 1,
    BOOSTER_LINE = 2,
    BOOSTER_BOMB = 3,
    BOOSTER_COLOR = 4,
};

constexpr int BOOSTER_TYPE_COUNT = 5;
