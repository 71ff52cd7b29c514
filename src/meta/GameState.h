// GameState: the flags of the level being played. They are never stored: every run starts
// from the initial values below.
//
// The play scene, the board and the dialogs around a level read and write these flags
// directly, on the main thread only. A level start (the open-level dialog's play button,
// the play scene's start, a continue after running out of moves, the start scene's tap
// into level 1) clears the three level flags together with clearLevelFlags().
#pragma once

class GameState {
public:
    // Play is held: the board neither updates nor accepts touches. Set while the play
    // scene is created and whenever it pauses.
    static bool _isPaused;
    // The level was won or ran out of moves: touches on the board are ignored.
    static bool _isEnded;
    // The won level's remaining moves are being turned into line pieces.
    static bool _isBonusTime;
    // Whether the play scene's resume restarts the background music; stays set all run.
    static bool _isMusicOn;

    // Clears _isPaused, _isEnded and _isBonusTime at a level start.
    static void clearLevelFlags();

    GameState() = delete;
};
