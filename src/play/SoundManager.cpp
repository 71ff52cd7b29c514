/*
 * Maps sound and music numbers to file names and plays them on an Audio object, subject to two
 * switches. All state is static: playback looks only at the switches in memory, while the toggles
 * flip one, apply it and save both. setStore and setAudio belong before readSettings, which takes
 * the switches from the current store and sets the volumes on the current Audio.
 */
#include "play/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"

namespace {

const char* const TAG = "SoundManager";
const char* const KEY_MUSIC_ON = "bgMusicOn";
const char* const KEY_EFFECTS_ON = "soundEffectsOn";

// A switch of the store, true when absent. A value of another type (a hand-edited or
// foreign file) reads as the default too, and is reported, so a maintainer sees why the
// player's choice did not hold; the next save replaces it.
bool readSwitch(const KeyValueStore& store, const char* key) {
    const bool value = store.getBoolForKey(key, true);
    // Reading with opposite defaults exposes a value that is no boolean: the reads give true and
    // then false. A stored false gives false twice and passes quietly, and hasKey rules out an
    // absent key, which would differ in the same way.
    if (store.hasKey(key) && value != store.getBoolForKey(key, false)) {
        LOG_WARNING(TAG, "%s: \"%s\" is not a boolean; sound stays on", store.getPath().c_str(),
                    key);
    }
    return value;
}

} // namespace

// Indexed by MusicKind, so the order must follow the enum.
const char* const szMusicFiles[SoundManager::MUSIC_KIND_COUNT] = {
    "Bgm1.ogg", // MUSIC_MAP
    "Bgm2.ogg", // MUSIC_PLAY
};

// The position is the SoundEffect number, so a new sound needs its enum value, its entry here and
// SOUND_EFFECT_COUNT changed together. A count larger than the list would leave null pointers at
// the end, which playEffectSound would then dereference.
const char* const szEffectFiles[SoundManager::SOUND_EFFECT_COUNT] = {
    "",                      // 0
    "Break-BigStar.mp3",     // 1
    "Break-Block.mp3",       // 2
    "Break-Bomb.mp3",        // 3
    "Break-BookBox.mp3",     // 4
    "Break-Box.mp3",         // 5
    "Break-Bubble.mp3",      // 6
    "Break-Crown.mp3",       // 7
    "Break-FindTile.mp3",    // 8
    "Break-GoldBox.mp3",     // 9
    "Break-Ice.mp3",         // 10
    "Break-Jar.mp3",         // 11
    "Break-KeyBag.mp3",      // 12
    "Break-Lava.mp3",        // 13
    "Break-Line.mp3",        // 14
    "Break-Line3.mp3",       // 15
    "Break-MBox.mp3",        // 16
    "Break-OpenableBox.mp3", // 17
    "Break-Orb.mp3",         // 18
    "Break-Poison.mp3",      // 19
    "Break-Reverse.mp3",     // 20
    "Break-Rope.mp3",        // 21
    "Break-Star.mp3",        // 22
    "Break-TimeBomb.mp3",    // 23
    "Break-Torch.mp3",       // 24
    "Change-Item.mp3",       // 25
    "Change-Star.mp3",       // 26
    "Click-Button.mp3",      // 27
    "EndMove-Block.mp3",     // 28
    "Fly.mp3",               // 29
    "Mission-Drop.mp3",      // 30
    "Mission-Get.mp3",       // 31
    "Mission-Pop.mp3",       // 32
    "Mouse-Steal.mp3",       // 33
    "Pop-5Move.mp3",         // 34
    "Pop-BonusTime.mp3",     // 35
    "Pop-Common.mp3",        // 36
    "Pop-Complete.mp3",      // 37
    "Pop-DailyBonus.mp3",    // 38
    "Pop-Failed.mp3",        // 39
    "Pop-FreeCoinEnd.mp3",   // 40
    "Pop-FreeCoinStart.mp3", // 41
    "Pop-GetChest.mp3",      // 42
    "Pop-GetItem.mp3",       // 43
    "Pop-Goal.mp3",          // 44
    "Pop-OpenChest.mp3",     // 45
    "Pop-Shuffling.mp3",     // 46
    "Pop-StarChest.mp3",     // 47
    "Show-Star.mp3",         // 48
    "Star-Rating1.mp3",      // 49
    "Star-Rating2.mp3",      // 50
    "Star-Rating3.mp3",      // 51
    "Swap-Block.mp3",        // 52
    "GoldAdd.mp3",           // 53
};

bool SoundManager::_bgMusicOn = true;
bool SoundManager::_effectsOn = true;
KeyValueStore* SoundManager::_store = nullptr;
Audio* SoundManager::_audio = nullptr;
bool SoundManager::_warnedNoStore = false;

void SoundManager::setStore(KeyValueStore* store) {
    _store = store;
    // A changed store may be null again, and that deserves a warning of its own.
    _warnedNoStore = false;
}

void SoundManager::setAudio(Audio* audio) {
    _audio = audio;
}

// Looked up at each call and not cached, so a setAudio takes effect from the next call on.
Audio& SoundManager::audio() {
    return _audio ? *_audio : Audio::getInstance();
}

// The volumes are set whatever the switches say, because switching off works by pausing or not
// starting sounds, not by volume. Music already playing is neither paused nor resumed here.
void SoundManager::readSettings() {
    _bgMusicOn = _store ? readSwitch(*_store, KEY_MUSIC_ON) : true;
    _effectsOn = _store ? readSwitch(*_store, KEY_EFFECTS_ON) : true;
    audio().setMusicVolume(MUSIC_VOLUME);
    audio().setEffectsVolume(EFFECTS_VOLUME);
}

void SoundManager::saveSettings() {
    if (!_store) {
        if (!_warnedNoStore) {
            LOG_WARNING(TAG, "no progress store: the sound switches last for this run only");
            _warnedNoStore = true;
        }
        return;
    }
    _store->setBoolForKey(KEY_MUSIC_ON, _bgMusicOn);
    _store->setBoolForKey(KEY_EFFECTS_ON, _effectsOn);
    _store->flush();
}

void SoundManager::preloadSounds() {
    // Music streams from its file's bytes, so there is nothing to decode ahead for it; a
    // file that is not there is reported by the track's first play.
    for (int effect = 1; effect < SOUND_EFFECT_COUNT; ++effect) {
        // Slot 0 stands for no sound, so the loop covers 1 to 53.
        audio().preloadEffect(szEffectFiles[effect]);
    }
}

void SoundManager::playBgMusic(MusicKind kind) {
    const char* file = getMusicFileName(kind);
    // The pointer is never null, since getMusicFileName gives a table entry or an empty string, so
    // testing the first character is enough.
    if (*file == '\0') {
        return;
    }
    // The screen's track already playing goes on: a replay or the next level does not
    // start the level's music over (nor read its file again).
    if (audio().isMusicPlaying() && audio().getMusicName() == file) {
        return;
    }
    audio().playMusic(file, true);
    // Has to follow playMusic: pausing earlier would act on the previous track and leave the new
    // one sounding.
    if (!_bgMusicOn) {
        audio().pauseMusic();
    }
}

void SoundManager::pauseBgMusic() {
    audio().pauseMusic();
}

// With the switch off the music stays paused, so a caller can pair this with pauseBgMusic without
// asking about the player's choice.
void SoundManager::resumeBgMusic() {
    if (_bgMusicOn) {
        audio().resumeMusic();
    }
}

// The flip comes first because both the branch and saveSettings read the new value.
void SoundManager::toggleBgMusicOn() {
    _bgMusicOn = !_bgMusicOn;
    if (_bgMusicOn) {
        audio().resumeMusic();
    } else {
        audio().pauseMusic();
    }
    saveSettings();
}

void SoundManager::toggleEffectsOn() {
    _effectsOn = !_effectsOn;
    // Effects are stopped, not paused, so switching them back on brings none back; only later
    // calls are heard.
    if (!_effectsOn) {
        audio().stopAllEffects();
    }
    saveSettings();
}

unsigned SoundManager::playEffectSound(SoundEffect effect) {
    const char* file = getEffectFileName(effect);
    // The switch is tested at the start of each effect, and 0 tells the caller that there is
    // nothing to stop later.
    if (!_effectsOn || *file == '\0') {
        return 0;
    }
    return audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::stopEffectSound(unsigned id) {
    audio().stopEffect(id);
}

const char* SoundManager::getEffectFileName(SoundEffect effect) {
    const int index = static_cast<int>(effect);
    // Both ends are checked because an enum parameter can hold a number outside its names: 53
    // gives the last file, while 54, 0 and -1 give the empty string.
    return index > 0 && index < SOUND_EFFECT_COUNT ? szEffectFiles[index] : "";
}

const char* SoundManager::getMusicFileName(MusicKind kind) {
    // Unlike the effects, index 0 is a real track here, so the lower bound includes it.
    const int index = static_cast<int>(kind);
    return index >= 0 && index < MUSIC_KIND_COUNT ? szMusicFiles[index] : "";
}
