#include "pieces/BombCandySprite.h"

BombCandySprite::~BombCandySprite() = default;
