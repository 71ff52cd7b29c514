/*
 * Drives SoundManager's static interface against a real Audio and a real KeyValueStore, with a
 * silent backend in place of the sound device. A call goes from SoundManager through Audio to the
 * backend, where the tests read back volumes, track names, music states and effect parameters. The
 * switches go the other way, into a store file that a simulated restart opens again. SoundManager
 * keeps its audio and store between calls, so the fixture must set both before reading the
 * settings and clear them before the objects go away.
 */
#include "play/SoundManager.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Sound = SoundManager::SoundEffect;

// An asset tree holding every sound under "music" (bytes the silent backend accepts), a
// silent Audio over it, and a fresh store file; warnings are captured.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = mDirectory.path();
        for (const char* file : szMusicFiles) {
            writeSound(file);
        }
        // Effect numbers start at 1, so entry 0 of the table is not written as a file.
        for (int effect = 1; effect < SoundManager::SOUND_EFFECT_COUNT; ++effect) {
            writeSound(szEffectFiles[effect]);
        }
        mFiles.setResourceRoot(mRoot + "/assets");
        // The tables hold bare names such as "Bgm2.ogg"; this search path lets them resolve to
        // assets/music/Bgm2.ogg.
        mFiles.addSearchPath("music");
        auto backend = std::make_unique<SilentAudioBackend>();
        // Audio takes ownership of the backend on the next line, so the plain pointer has to be
        // taken before the move. It is valid only while mAudio lives.
        mSilent = backend.get();
        mAudio = std::make_unique<Audio>(mFiles, std::move(backend));
        mStorePath = mRoot + "/store.bin";
        mStore = std::make_unique<KeyValueStore>();
        mStore->open(mStorePath);
        SoundManager::setAudio(mAudio.get());
        SoundManager::setStore(mStore.get());
        // Has to come after both setters: it reads the switches from the store, and the tests
        // expect the resulting volumes in the backend.
        SoundManager::readSettings();
    }

    // SoundManager's pointers are static and would outlive this fixture, so they are cleared
    // before the objects behind them are destroyed.
    void TearDown() override {
        SoundManager::setStore(nullptr);
        SoundManager::setAudio(nullptr);
        mAudio.reset();
    }

    void writeSound(const std::string& file) {
        const fs::path path = fs::path(mRoot) / "assets" / "music" / file;
        // The first call creates assets/music; later calls find it there, which create_directories
        // does not treat as an error.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "not decoded by the silent backend";
    }

    // The next run of the app: a new store object over the same file.
    void restart() {
        // The assignment destroys the old store before the file is opened again, so the settings
        // read below can come only from what reached the file.
        mStore = std::make_unique<KeyValueStore>();
        ASSERT_TRUE(mStore->open(mStorePath));
        SoundManager::setStore(mStore.get());
        SoundManager::readSettings();
    }

    // Counts warnings, not occurrences: a warning that contains the text twice still adds one.
    size_t warningsMentioning(const std::string& text) const {
        size_t count = 0;
        for (const std::string& warning : mLog.warnings()) {
            count += warning.find(text) != std::string::npos;
        }
        return count;
    }

    std::string mRoot;
    std::string mStorePath;
    Files mFiles;
    SilentAudioBackend* mSilent = nullptr;
    std::unique_ptr<Audio> mAudio;
    std::unique_ptr<KeyValueStore> mStore;
    TemporaryDirectory mDirectory{"sound"};
    LogCapture mLog;
};

// The store file is new and holds no keys, so these are the defaults. The empty warning list shows
// that an absent key is not reported as a fault.
TEST_F(SoundManagerTest, FreshInstallHasSoundOnAtSevenTenths) {
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(SoundManager::isEffectsOn());
    EXPECT_FLOAT_EQ(mSilent->getMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(mSilent->getEffectsVolume(), 0.7f);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(SoundManagerTest, SwitchesAreSavedAndReadBackByTheNextRun) {
    SoundManager::toggleBgMusicOn();
    restart();
    EXPECT_FALSE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(SoundManager::isEffectsOn());
    // The fallback passed here is true, so a false result proves that the value was really stored.
    EXPECT_FALSE(mStore->getBoolForKey("bgMusicOn", true));

    // Music is still off from the step above, so this also shows that saving one switch keeps the
    // other's stored state.
    SoundManager::toggleEffectsOn();
    restart();
    EXPECT_FALSE(SoundManager::isBgMusicOn());
    EXPECT_FALSE(SoundManager::isEffectsOn());
    EXPECT_FALSE(mStore->getBoolForKey("soundEffectsOn", true));

    SoundManager::toggleBgMusicOn();
    SoundManager::toggleEffectsOn();
    restart();
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(SoundManager::isEffectsOn());
}

TEST_F(SoundManagerTest, SwitchesShareTheProgressStoreWithoutLosingItsKeys) {
    mStore->setIntegerForKey("toplevel", 12);
    mStore->flush();
    SoundManager::toggleEffectsOn();
    restart();
    // The fallback is 1, so reading 12 shows that the key survived the switch being saved beside
    // it.
    EXPECT_EQ(mStore->getIntegerForKey("toplevel", 1), 12);
    EXPECT_FALSE(SoundManager::isEffectsOn());
}

TEST_F(SoundManagerTest, AStoredValueOfAnotherTypeReadsAsOnAndIsReported) {
    // An integer 0 under a boolean key. Converted, it would read as off, so the switch being on
    // shows that the default is used instead.
    mStore->setIntegerForKey("soundEffectsOn", 0);
    mStore->flush();
    restart();
    EXPECT_TRUE(SoundManager::isEffectsOn());
    // The key and the store's path must each appear in exactly one warning, which may be the same
    // one.
    EXPECT_EQ(warningsMentioning("soundEffectsOn"), 1u);
    EXPECT_EQ(warningsMentioning(mStorePath), 1u);

    // Saving replaces the integer with a boolean. The log is cleared so that only warnings from
    // the next restart count, and there must be none.
    SoundManager::saveSettings();
    mLog.clear();
    restart();
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(SoundManagerTest, WithoutAStoreTheSwitchesWorkForTheRunAndSavingWarnsOnce) {
    SoundManager::setStore(nullptr);
    SoundManager::readSettings();
    // Two toggles bring the switch back to on. Each has a change to save and no store to save it
    // in, yet only one warning may appear.
    SoundManager::toggleEffectsOn();
    SoundManager::toggleEffectsOn();
    EXPECT_TRUE(SoundManager::isEffectsOn());
    EXPECT_EQ(warningsMentioning("no progress store"), 1u);
}

// The numbers are what every other part of the game plays, and the asset manifest lists
// the files the generator must make in the same order.
TEST_F(SoundManagerTest, EffectTableMatchesTheManifestNumberForNumber) {
    std::ifstream manifest(TAVRONA_TEST_DATA "/../../assets/manifest.txt");
    ASSERT_TRUE(manifest.good());
    std::vector<std::string> sounds;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream words(line);
        std::string kind, name;
        if (words >> kind >> name && kind == "sound") {
            sounds.push_back(name);
        }
    }
    // Fixes the total first, so the indexing below stays inside the list. Adding an effect means
    // changing the table, the manifest and the 53 used in these tests.
    ASSERT_EQ(sounds.size(), size_t(SoundManager::MUSIC_KIND_COUNT + 53));
    EXPECT_EQ(sounds[0], SoundManager::getMusicFileName(SoundManager::MUSIC_MAP));
    EXPECT_EQ(sounds[1], SoundManager::getMusicFileName(SoundManager::MUSIC_PLAY));
    for (int effect = 1; effect <= 53; ++effect) {
        // The manifest has the music first, so effect 1 is at index MUSIC_KIND_COUNT and effect 53
        // is the last entry.
        EXPECT_EQ(sounds[SoundManager::MUSIC_KIND_COUNT + effect - 1],
                  SoundManager::getEffectFileName(static_cast<Sound>(effect)))
            << "effect " << effect;
    }
}

TEST_F(SoundManagerTest, NamedEffectsCarryTheirFiles) {
    const struct {
        Sound effect;
        const char* file;
    } cases[] = {
        {SoundManager::SOUND_BREAK_BIG_STAR, "Break-BigStar.mp3"},
        {SoundManager::SOUND_BREAK_BOMB, "Break-Bomb.mp3"},
        {SoundManager::SOUND_BREAK_STAR, "Break-Star.mp3"},
        {SoundManager::SOUND_CHANGE_ITEM, "Change-Item.mp3"},
        {SoundManager::SOUND_CLICK_BUTTON, "Click-Button.mp3"},
        {SoundManager::SOUND_POP_5_MOVE, "Pop-5Move.mp3"},
        {SoundManager::SOUND_POP_GET_ITEM, "Pop-GetItem.mp3"},
        {SoundManager::SOUND_STAR_RATING1, "Star-Rating1.mp3"},
        {SoundManager::SOUND_GOLD_ADD, "GoldAdd.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(SoundManager::getEffectFileName(c.effect), c.file) << int(c.effect);
    }
    // 0 and 54 lie just outside the valid range of 1 to 53. The result has to be an empty string
    // and not null, because EXPECT_STREQ tells the two apart.
    for (int outside : {0, 54, -1, 1000}) {
        EXPECT_STREQ(SoundManager::getEffectFileName(static_cast<Sound>(outside)), "") << outside;
    }
    // The end pointer is exclusive, so this covers entries 1 to 53. A set drops repeats, so a size
    // of 53 means that no two effects share a file.
    std::set<std::string> distinct(szEffectFiles + 1, szEffectFiles + 54);
    EXPECT_EQ(distinct.size(), 53u);
}

TEST_F(SoundManagerTest, AnEffectPlaysOnceAtNeutralSettings) {
    const unsigned id = SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
    // 0 is the id returned when nothing was played, so a real effect must have another one.
    ASSERT_NE(id, 0u);
    const EffectParams* params = mSilent->findEffect(id);
    ASSERT_NE(params, nullptr);
    EXPECT_FALSE(params->loop);
    EXPECT_FLOAT_EQ(params->pitch, 1.0f);
    EXPECT_FLOAT_EQ(params->pan, 0.0f);
    EXPECT_FLOAT_EQ(params->gain, 1.0f);

    SoundManager::stopEffectSound(id);
    EXPECT_FALSE(mSilent->isEffectPlaying(id));
    // Callers may pass on the 0 of an effect that never started; stopping it just has to return.
    SoundManager::stopEffectSound(0);
}

TEST_F(SoundManagerTest, NumbersOutsideTheTablePlayNothing) {
    for (int outside : {0, 54, -1, 1000}) {
        EXPECT_EQ(SoundManager::playEffectSound(static_cast<Sound>(outside)), 0u) << outside;
    }
    // A number outside the table is ignored quietly, unlike a missing file, which is reported.
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(SoundManagerTest, SwitchingEffectsOffStopsThemAndSilencesTheNext) {
    const unsigned star = SoundManager::playEffectSound(SoundManager::SOUND_BREAK_STAR);
    ASSERT_TRUE(mSilent->isEffectPlaying(star));

    SoundManager::toggleEffectsOn();
    // Switching off must stop an effect that is already playing as well as refuse new ones, which
    // then return 0.
    EXPECT_FALSE(mSilent->isEffectPlaying(star));
    EXPECT_EQ(SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON), 0u);

    SoundManager::toggleEffectsOn();
    EXPECT_NE(SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON), 0u);
}

TEST_F(SoundManagerTest, MusicSwitchedOffStartsItsTrackPausedAndResumesItWhenOn) {
    SoundManager::toggleBgMusicOn();
    // The track is loaded and held paused even with music off. That is why the toggle below can
    // start it without another playBgMusic call.
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    EXPECT_EQ(mSilent->getMusicName(), "Bgm2.ogg");
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Paused);

    SoundManager::resumeBgMusic(); // the app back from the background: music stays off
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Paused);

    SoundManager::toggleBgMusicOn();
    EXPECT_EQ(mSilent->getMusicName(), "Bgm2.ogg");
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Playing);
}

TEST_F(SoundManagerTest, PausingMusicIgnoresTheSwitchAndResumingHonoursIt) {
    SoundManager::playBgMusic(SoundManager::MUSIC_MAP);
    EXPECT_EQ(mSilent->getMusicName(), "Bgm1.ogg");
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Playing);

    // The switch is on here and stays on: pausing changes only the playing state, so the resume
    // below is allowed to start the music again.
    SoundManager::pauseBgMusic();
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Paused);
    SoundManager::resumeBgMusic();
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Playing);

    // 2 is not a valid music kind, and the request must leave the current track in place.
    SoundManager::playBgMusic(static_cast<SoundManager::MusicKind>(2));
    EXPECT_EQ(mSilent->getMusicName(), "Bgm1.ogg");
}

// A level played again goes on with the track already playing: nothing is read again (the
// file gone since shows it), while another screen's track starts.
TEST_F(SoundManagerTest, TheTrackAlreadyPlayingGoesOn) {
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    // With the file gone, loading the track a second time would fail and log a warning that names
    // it.
    fs::remove(fs::path(mRoot) / "assets" / "music" / "Bgm2.ogg");
    SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    EXPECT_EQ(mSilent->getMusicName(), "Bgm2.ogg");
    EXPECT_EQ(mSilent->getMusicState(), MusicState::Playing);
    EXPECT_EQ(warningsMentioning("Bgm2.ogg"), 0u);
    SoundManager::playBgMusic(SoundManager::MUSIC_MAP);
    EXPECT_EQ(mSilent->getMusicName(), "Bgm1.ogg");
}

TEST_F(SoundManagerTest, AMissingFileIsSkippedWithOneWarning) {
    fs::remove(fs::path(mRoot) / "assets" / "music" / "Break-Ice.mp3");
    // Preloading meets the missing file first and gives the one warning; the two plays after it
    // return 0 without adding another.
    SoundManager::preloadSounds();
    EXPECT_EQ(SoundManager::playEffectSound(SoundManager::SOUND_BREAK_ICE), 0u);
    EXPECT_EQ(SoundManager::playEffectSound(SoundManager::SOUND_BREAK_ICE), 0u);
    EXPECT_EQ(warningsMentioning("Break-Ice.mp3"), 1u);
    // A total of one also shows that the other files preloaded without a complaint.
    EXPECT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(SoundManager::playEffectSound(SoundManager::SOUND_BREAK_BOX), 0u);
}

} // namespace
