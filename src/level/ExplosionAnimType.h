// ExplosionAnimType: which effect a piece's explosion shows. A piece keeps one (1 by
// default); the effect pool is indexed by effect kind, which this maps to.
#pragma once

enum ExplosionAnimType : int {
    EXPLODE_ANIM_NONE = 0,
    EXPLODE_ANIM_PIECE = 1, // the effect that belongs to the piece's own kind
    EXPLODE_ANIM_LINE_H = 3,
    EXPLODE_ANIM_LINE_V = 4,
    EXPLODE_ANIM_BOMB = 5,
    EXPLODE_ANIM_LINE_LINE = 9,
    EXPLODE_ANIM_BOMB_BOMB = 10,
    EXPLODE_ANIM_BOMB_LINE_H = 11,
    EXPLODE_ANIM_BOMB_LINE_V = 12,
    EXPLODE_ANIM_COLOR_COLOR = 15,
    EXPLODE_ANIM_HINT = 18,
};

// The effect kind to spawn for `anim`; `pieceEffect` is the kind that belongs to the
// exploding piece and is used for EXPLODE_ANIM_PIECE. 0 means no effect: the values
// without a member (and anything outside 1..19) show nothing, except 14, 17 and 19,
// which show effect 1.
constexpr int getExplosionEffectKind(int anim, int pieceEffect) {
    switch (anim) {
    case EXPLODE_ANIM_PIECE:
        return pieceEffect;
    case EXPLODE_ANIM_LINE_H:
        return 3;
    case EXPLODE_ANIM_LINE_V:
        return 4;
    case EXPLODE_ANIM_BOMB:
        return 5;
    case EXPLODE_ANIM_LINE_LINE:
        return 6;
    case EXPLODE_ANIM_BOMB_BOMB:
        return 9;
    case EXPLODE_ANIM_BOMB_LINE_H:
        return 7;
    case EXPLODE_ANIM_BOMB_LINE_V:
        return 8;
    case 14:
    case 17:
    case 19:
        return 1;
    case EXPLODE_ANIM_COLOR_COLOR:
        return 10;
    case EXPLODE_ANIM_HINT:
        return 19;
    default:
        return 0;
    }
}
