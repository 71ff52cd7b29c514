// AnimationSpriteType: the decorative looping animations built on demand. Each value
// names one animated layout file (szAnimationSpriteNames); values outside 1..8 give none.
#pragma once

enum AnimationSpriteType : int {
    ANIM_DROP_BOX = 1,          // exit marker of exit squares
    ANIM_CHARACTER = 2,         // not requested by the game
    ANIM_CHARACTER_SPECIAL = 3, // not requested by the game
    ANIM_WAVE = 4,              // not requested by the game
    ANIM_TOP_MARK = 5,          // on the level map
    ANIM_HOLE = 6,              // not requested by the game
    ANIM_TUTORIAL_MARK = 7,     // tutorial pointer on the board
    ANIM_CLICK_BUTTON = 8,      // pointer beside a play-scene button
};

constexpr int ANIMATION_SPRITE_TYPE_COUNT = 9;
