/*
 * Defines the shared play flags; clearing them for a level leaves _isMusicOn untouched.
 */
#include "meta/GameState.h"

bool GameState::_isPaused = false;
bool GameState::_isEnded = false;
bool GameState::_isBonusTime = false;
bool GameState::_isMusicOn = true;

void GameState::clearLevelFlags() {
    _isPaused = false;
    _isEnded = false;
    _isBonusTime = false;
}
