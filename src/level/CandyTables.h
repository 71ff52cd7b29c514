// The name and image tables of piece kinds, colours, hints and boosters.
//
// Every table is read-only and indexed by a CandyAndTargetID, a colour 1..6 or an
// enumeration value; "" means "nothing to show". The sizes are part of the contract:
// callers index with numbers that come from level files, so they go through the
// get...Name accessors, which give "" for any index outside the table instead of
// reading past it.
#pragma once

#include "level/CandyAndTargetID.h"

// Image of each identifier: a ".png" is a sprite frame of the loaded atlases, a ".csb"
// an animated layout whose timeline loops.
extern const char* const szCandySpriteNames[CANDY_ID_COUNT];
// Name prefixes by colour ("Red_" ...), index 0 "".
extern const char* const szColorNames[7];
// Plain faces under a hint, indexed colour + 10 × CandyHintType.
extern const char* const szCandyHintNames[41];
// The colour books' own pictures, colours 1..5.
extern const char* const szBookNames[6];
// Time-bomb animations by colour; index 0 is the invisible placeholder.
extern const char* const szTBNames[11];
// Particle pictures of break effects: 1..6 by colour, then pots, crates, cages, crowns,
// ice, letters and bubbles.
extern const char* const szParticleTextureNames[14];
// Booster icons and explanations by BoosterType.
extern const char* const szBoosterSprteNames[5];
extern const char* const szBoosterExplainText[5];
// The animated layout of each AnimationSpriteType; index 0 "".
extern const char* const szAnimationSpriteNames[9];

// The image file number of colour 1..6 (the art numbers its files in another order), or
// -1 for any other value.
int getColorFileNumber(int color);

const char* getCandySpriteName(CandyAndTargetID id);
const char* getColorName(int color);
const char* getCandyHintName(int index);
const char* getBookName(int color);
const char* getTimeBombName(int color);
const char* getParticleTextureName(int index);
const char* getBoosterSpriteName(int booster);
const char* getBoosterExplainText(int booster);
const char* getAnimationSpriteName(int type);
