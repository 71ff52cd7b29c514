#include "pieces/HVCandySprite.h"

HVCandySprite::~HVCandySprite() = default;
