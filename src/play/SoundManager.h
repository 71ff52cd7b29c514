// SoundManager: every sound the game makes, by number, and the player's two sound switches.
//
// The rest of the game never names a sound file: it asks for a SoundEffect number or a
// MusicKind, and this façade turns it into a file of the "music" folder (found through the
// search path start-up adds) and plays it on the engine's Audio.
//
// Decisions a reader must know:
// - The switches "bgMusicOn" and "soundEffectsOn" are booleans of the player's store, true
//   when absent (a fresh install has sound). They must live in the store the host opens
//   for progress, so the host hands that same object to setStore; a second store object
//   on the same file would lose one side's keys at the other's flush. Without a store the
//   switches still work for the run, and saving them warns once that they are not kept.
// - With music switched off, playBgMusic still starts the track and pauses it at once, so
//   switching music on later resumes the track of the screen the player is on. The track
//   already playing is left playing (a level played again goes on with its music).
// - With effects switched off nothing is started and play returns 0; switching them off
//   stops what is playing.
// - Numbers outside the tables (an effect above 53, a music kind other than 0 or 1) play
//   nothing: they come from callers' arithmetic, and a wrong one must stay silent rather
//   than read past a table.
// - A missing or broken sound file is the engine's business: Audio warns once naming it
//   and then stays silent for it.
// - Dialog buttons play SOUND_CLICK_BUTTON before they act; that is the buttons' own code.
// - Main thread only.
//
// Usage:
//   SoundManager::setStore(&store);  // the host's progress store
//   SoundManager::readSettings();
//   SoundManager::preloadSounds();
//   SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
//   unsigned id = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
//   SoundManager::stopEffectSound(id);
#pragma once

class Audio;
class KeyValueStore;

class SoundManager {
public:
    enum MusicKind : int {
        MUSIC_MAP = 0,  // the level map
        MUSIC_PLAY = 1, // the play scene
    };
    static constexpr int MUSIC_KIND_COUNT = 2;

    // Fixed numbers: the whole game names its sounds by them.
    enum SoundEffect : int {
        SOUND_NONE = 0,
        SOUND_BREAK_BIG_STAR = 1,
        SOUND_BREAK_BLOCK = 2,
        SOUND_BREAK_BOMB = 3,
        SOUND_BREAK_BOOK_BOX = 4,
        SOUND_BREAK_BOX = 5,
        SOUND_BREAK_BUBBLE = 6,
        SOUND_BREAK_CROWN = 7,
        SOUND_BREAK_FIND_TILE = 8,
        SOUND_BREAK_GOLD_BOX = 9,
        SOUND_BREAK_ICE = 10,
        SOUND_BREAK_JAR = 11,
        SOUND_BREAK_KEY_BAG = 12,
        SOUND_BREAK_LAVA = 13,
        SOUND_BREAK_LINE = 14,
        SOUND_BREAK_LINE3 = 15,
        SOUND_BREAK_MBOX = 16,
        SOUND_BREAK_OPENABLE_BOX = 17,
        SOUND_BREAK_ORB = 18,
        SOUND_BREAK_POISON = 19,
        SOUND_BREAK_REVERSE = 20,
        SOUND_BREAK_ROPE = 21,
        SOUND_BREAK_STAR = 22,
        SOUND_BREAK_TIME_BOMB = 23,
        SOUND_BREAK_TORCH = 24,
        SOUND_CHANGE_ITEM = 25,
        SOUND_CHANGE_STAR = 26,
        SOUND_CLICK_BUTTON = 27,
        SOUND_END_MOVE_BLOCK = 28,
        SOUND_FLY = 29,
        SOUND_MISSION_DROP = 30,
        SOUND_MISSION_GET = 31,
        SOUND_MISSION_POP = 32,
        SOUND_MOUSE_STEAL = 33,
        SOUND_POP_5_MOVE = 34,
        SOUND_POP_BONUS_TIME = 35,
        SOUND_POP_COMMON = 36,
        SOUND_POP_COMPLETE = 37,
        SOUND_POP_DAILY_BONUS = 38,
        SOUND_POP_FAILED = 39,
        SOUND_POP_FREE_COIN_END = 40,
        SOUND_POP_FREE_COIN_START = 41,
        SOUND_POP_GET_CHEST = 42,
        SOUND_POP_GET_ITEM = 43,
        SOUND_POP_GOAL = 44,
        SOUND_POP_OPEN_CHEST = 45,
        SOUND_POP_SHUFFLING = 46,
        SOUND_POP_STAR_CHEST = 47,
        SOUND_SHOW_STAR = 48,
        SOUND_STAR_RATING1 = 49,
        SOUND_STAR_RATING2 = 50,
        SOUND_STAR_RATING3 = 51,
        SOUND_SWAP_BLOCK = 52,
        SOUND_GOLD_ADD = 53,
    };
    static constexpr int SOUND_EFFECT_COUNT = 54;

    static constexpr float MUSIC_VOLUME = 0.7f;
    static constexpr float EFFECTS_VOLUME = 0.7f;

    // The store the switches are read from and saved to; not owned, it must outlive its
    // use. Null: the switches are kept in memory only.
    static void setStore(KeyValueStore* store);
    // The Audio sounds play on; not owned. Null (the default) is Audio::getInstance().
    static void setAudio(Audio* audio);

    // Reads both switches (true when absent) and sets both volumes.
    static void readSettings();
    // Writes both switches and flushes the store.
    static void saveSettings();
    // Checks that every effect's file is there (a missing one is warned about now); the
    // engine decodes each effect at its first play.
    static void preloadSounds();

    // Starts the track of `kind` looping, paused at once when music is switched off. Any
    // other kind changes nothing.
    static void playBgMusic(MusicKind kind);
    // Pauses the music whatever the switch says (the app going to the background, a
    // dialog over the play scene).
    static void pauseBgMusic();
    // Resumes the music, only when it is switched on.
    static void resumeBgMusic();

    // The check boxes of the pause and settings dialogs: flip the switch, apply it at once
    // and save it.
    static void toggleBgMusicOn();
    static void toggleEffectsOn();
    static bool isBgMusicOn() { return _bgMusicOn; }
    static bool isEffectsOn() { return _effectsOn; }

    // Plays effect `effect` once; returns the engine's id for stopEffectSound, or 0 when
    // nothing started (effects off, SOUND_NONE, a number outside the table, a missing
    // file).
    static unsigned playEffectSound(SoundEffect effect);
    // Stops one effect; an id that ended, or 0, is ignored.
    static void stopEffectSound(unsigned id);

    // The file of an effect, "" for SOUND_NONE and for numbers outside the table.
    static const char* getEffectFileName(SoundEffect effect);
    // The file of a music kind, "" for any other kind.
    static const char* getMusicFileName(MusicKind kind);

    SoundManager() = delete;

private:
    static Audio& audio();

    static bool _bgMusicOn;
    static bool _effectsOn;
    static KeyValueStore* _store;
    static Audio* _audio;
    // Whether saving without a store was reported already.
    static bool _warnedNoStore;
};

// Music files by MusicKind.
extern const char* const szMusicFiles[SoundManager::MUSIC_KIND_COUNT];
// Effect files by SoundEffect; index 0 is "".
extern const char* const szEffectFiles[SoundManager::SOUND_EFFECT_COUNT];
