// CandyFactory: turns a piece identifier into a new piece of the right class.
//
// The one table of which class builds which identifier lives here (ranges, the first
// matching row wins; a known identifier without a row of its own, such as the image-only
// kinds 82..84 and 111..115 or the placeholder 0, builds a plain CandySprite). The play
// subsystem's SpawnManager::spawnCandySprite forwards to it.
//
// Ownership: the piece comes back autoreleased and retained once more: the caller owns
// that extra reference and hands it back through the piece (CandySprite::onDeath does,
// 2 s after the piece leaves the board). Position, scale, cell and parent are the
// caller's to set.
//
// Bad input: an identifier that names no piece kind (a target-only kind, an unused
// number, anything outside the table) gives null and one warning naming it; callers
// leave the cell empty.
#pragma once

#include "level/CandyAndTargetID.h"

class Board;
class CandySprite;

class CandyFactory {
public:
    // A new piece of kind `id` for `board` (which may be null, for a piece off any board):
    // initialised, a plain piece with hint face 0, upright and visible.
    static CandySprite* spawnCandySprite(CandyAndTargetID id, Board* board);
};
