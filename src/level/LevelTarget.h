// LevelTarget: one target of a level, a kind to collect and how many.
#pragma once

#include "level/CandyAndTargetID.h"

struct LevelTarget {
    CandyAndTargetID id = PIECE_NONE; // the target kind; which pieces serve it: countsTowardTarget
    int count = 0;                    // still to collect; 0 or less is done (or an empty slot)
};
