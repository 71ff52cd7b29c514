// ExplosionReason: why a piece is asked to explode. The board, the pieces and the cells'
// cover handling all branch on it, and only reasons 0 and 2 spread to the neighbours.
#pragma once

enum ExplosionReason : int {
    REASON_MATCH = 0,           // the cleared group, or a piece just converted from it
    REASON_LINE_BOMB_COMBO = 1, // the sweep of a line-and-bomb combination
    REASON_COLOR_PIECE = 2,     // the sweep of a colour piece or of the colour booster
    REASON_NEIGHBOR = 3,        // a neighbouring square's piece exploded
    REASON_SPECIAL_4 = 4,       // raised by nothing; tested alongside 1 and 5
    REASON_SPECIAL = 5,         // line and bomb blasts, most combinations, boosters
};
