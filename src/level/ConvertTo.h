// ConvertTo: what a cleared group leaves behind on the pressed square.
#pragma once

#include "level/CandyAndTargetID.h"

enum ConvertTo : int {
    CONVERT_NONE = 0,
    CONVERT_LINE_H = 1,
    CONVERT_LINE_V = 2,
    CONVERT_BOMB = 3,
    CONVERT_COLOR_PIECE = 4,
    CONVERT_COLOR_BOOK = 10, // made by nothing in play, still honoured by the conversion
};

// The piece kind that `convert` makes of a piece of colour `color` (1..6), or PIECE_NONE
// for CONVERT_NONE and for any value that is not a ConvertTo.
constexpr CandyAndTargetID getConvertedCandyType(int convert, int color) {
    switch (convert) {
    case CONVERT_LINE_H:
        return LINE_H;
    case CONVERT_LINE_V:
        return LINE_V;
    case CONVERT_BOMB:
        return BOMB_PIECE;
    case CONVERT_COLOR_PIECE:
        return 60 + color;
    case CONVERT_COLOR_BOOK:
        return 50 + color;
    default:
        return PIECE_NONE;
    }
}
