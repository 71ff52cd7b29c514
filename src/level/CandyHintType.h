// CandyHintType: the face a plain piece shows while its group is big enough to leave a
// special piece. Face tables index by colour + 10 × this value.
#pragma once

enum CandyHintType : int {
    HINT_NONE = 0,
    HINT_BOMB = 1,
    HINT_LINE = 2,
    HINT_COLOR = 3,
};

// The face for a group of `size` pieces: 5-6 leave a line piece, 7-8 a bomb, 9 or more a
// colour piece; anything smaller leaves nothing.
constexpr CandyHintType getHintTypeForGroupSize(int size) {
    if (size >= 9) {
        return HINT_COLOR;
    }
    if (size >= 7) {
        return HINT_BOMB;
    }
    if (size >= 5) {
        return HINT_LINE;
    }
    return HINT_NONE;
}
