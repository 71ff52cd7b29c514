/*
 * Drives the Audio front end over a backend that makes no sound but records what it was told, so
 * tests can compare the state Audio reports with the state the backend holds. Each test gets its
 * own resource root with small files whose contents are never decoded. Audio owns the backend, and
 * the fixture keeps a raw pointer to it for inspection, which has to follow whenever the backend
 * is replaced. The tests cover effect ids and channels, clamping of arguments, the music states,
 * pausing with the host, and handing over to another backend.
 */
#include "engine/audio/Audio.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A resource root with two sounds and an empty file; warnings are captured.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must exist and the root must be set before Audio is asked for a sound, because
        // names are resolved against this root.
        mRoot = mDirectory.path();
        write("sound/pop.wav", "RIFF-not-decoded-by-the-silent-backend");
        write("sound/ding.ogg", "OggS-likewise");
        write("sound/empty.mp3", "");
        write("music/menu.ogg", "OggS-music");
        mFiles.setResourceRoot(mRoot);
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move, which leaves `backend` empty. From then on Audio owns the object.
        mSilent = backend.get();
        mAudio = std::make_unique<Audio>(mFiles, std::move(backend));
    }

    // Destroys Audio and the backend it owns while the files, the directory and the log capture
    // still exist. mSilent must not be used after this.
    void TearDown() override { mAudio.reset(); }

    void write(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(mRoot) / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before a test reads it.
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string mRoot;
    // An instance of its own rather than the shared one, so there is no earlier root to restore.
    Files mFiles;
    TemporaryDirectory mDirectory{"audio"};
    LogCapture mLog;
    // Not owned. setBackend replaces the object it points to, so a test that goes on inspecting
    // must point it at the new backend.
    SilentAudioBackend* mSilent = nullptr;
    std::unique_ptr<Audio> mAudio;
};

TEST_F(AudioTest, EffectIdsAreDistinctAndStopOneOrAll) {
    const unsigned a = mAudio->playEffect("sound/pop.wav");
    // The same file twice still gives two ids, so one playback can be stopped without the other.
    const unsigned b = mAudio->playEffect("sound/pop.wav", true);
    const unsigned c = mAudio->playEffect("sound/ding.ogg");
    ASSERT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(mAudio->isEffectPlaying(a));

    mAudio->stopEffect(a);
    EXPECT_FALSE(mAudio->isEffectPlaying(a));
    EXPECT_TRUE(mAudio->isEffectPlaying(b));
    mAudio->stopEffect(a); // twice: ignored
    // 0 is the id a failed playEffect returns, so callers may pass it on without checking. The
    // empty warning list at the end shows that this and the repeated stop are silent.
    mAudio->stopEffect(0);

    mAudio->stopAllEffects();
    EXPECT_FALSE(mAudio->isEffectPlaying(b));
    EXPECT_FALSE(mAudio->isEffectPlaying(c));
    const unsigned d = mAudio->playEffect("sound/pop.wav");
    EXPECT_TRUE(d != a && d != b && d != c) << "ids are never reused";
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(AudioTest, BadFilesGiveIdZeroWithOneWarningNamingThem) {
    struct Case {
        const char* name;
        const char* fault;
    };
    const Case cases[] = {
        {"sound/missing.mp3", "missing"},
        {"sound/empty.mp3", "empty"},
        {"../outside.wav", "refused"},
    };
    // Preloading and two plays go through the same file, so one warning for the three calls shows
    // that the failure is remembered from the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLog.clear();
        EXPECT_FALSE(mAudio->preloadEffect(c.name));
        EXPECT_EQ(mAudio->playEffect(c.name), 0u);
        EXPECT_EQ(mAudio->playEffect(c.name, true), 0u);
        ASSERT_FALSE(mLog.warnings().empty());
        EXPECT_NE(mLog.warnings().back().find(c.name), std::string::npos) << mLog.warnings().back();
        // The path that leads out of the root is exempt from the count; for it, only a last
        // warning naming the file is required. The std::string makes this a comparison of text,
        // not of pointers.
        if (std::string(c.fault) != "refused") {
            EXPECT_EQ(mLog.warnings().size(), 1u) << "the same bad file is warned about once";
        }
    }
    // Failures are remembered by name and do not affect a good file.
    EXPECT_TRUE(mAudio->preloadEffect("sound/pop.wav"));
}

TEST_F(AudioTest, NewEffectTakesTheOldestChannelWhenAllAreBusy) {
    std::vector<unsigned> ids;
    // The bound is inclusive, so this starts CHANNELS + 1 effects, one more than there are
    // channels. The last has to take the channel of ids[0], and the others must survive.
    for (int i = 0; i <= AudioBackend::CHANNELS; ++i) {
        ids.push_back(mAudio->playEffect("sound/pop.wav", true));
    }
    EXPECT_FALSE(mAudio->isEffectPlaying(ids.front()));
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_TRUE(mAudio->isEffectPlaying(ids[i])) << i;
    }
}

TEST_F(AudioTest, EffectArgumentsAreClampedNotRefused) {
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    // Columns are pitch, pan, gain, then the wanted values. Pitch is held to 0.5 to 2, pan to -1
    // to 1 and gain to 0 to 1, so {5, -3, 2} becomes {2, -1, 1}. NaN has no nearest limit and
    // becomes the neutral value: 1, 0, 1.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
        {5.0f, -3.0f, 2.0f, 2.0f, -1.0f, 1.0f},
        {0.1f, 3.0f, -1.0f, 0.5f, 1.0f, 0.0f},
        {NAN, NAN, NAN, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const unsigned id = mAudio->playEffect("sound/pop.wav", false, c.pitch, c.pan, c.gain);
        // Reads what reached the backend, which proves that the clamping happens on the way there.
        const EffectParams* params = mSilent->findEffect(id);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->pitch, c.wantPitch);
        EXPECT_EQ(params->pan, c.wantPan);
        EXPECT_EQ(params->gain, c.wantGain);
    }
    mAudio->setEffectsVolume(1.5f);
    EXPECT_EQ(mAudio->getEffectsVolume(), 1.0f);
    mAudio->setMusicVolume(0.25f);
    // Unlike an effect argument, a NaN volume is ignored: the earlier 0.25 stays, both in Audio
    // and in the backend.
    mAudio->setMusicVolume(NAN);
    EXPECT_EQ(mAudio->getMusicVolume(), 0.25f);
    EXPECT_EQ(mSilent->getMusicVolume(), 0.25f);
}

TEST_F(AudioTest, MusicStateMachine) {
    enum Op { Play, PlayMissing, Pause, Resume, Stop };
    struct Step {
        Op op;
        MusicState want;
    };
    // The steps run on one Audio, each starting from the state the previous one left, so their
    // order matters. Pause and Resume do nothing while stopped, repeating an operation keeps its
    // state, and a track that cannot be loaded ends the one that was playing.
    const Step steps[] = {
        {Pause, MusicState::Stopped},       {Resume, MusicState::Stopped},
        {Play, MusicState::Playing},        {Resume, MusicState::Playing},
        {Pause, MusicState::Paused},        {Pause, MusicState::Paused},
        {Resume, MusicState::Playing},      {Stop, MusicState::Stopped},
        {Play, MusicState::Playing},        {Play, MusicState::Playing},
        {PlayMissing, MusicState::Stopped}, {Play, MusicState::Playing},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        switch (step.op) {
        case Play:
            mAudio->playMusic("music/menu.ogg");
            break;
        case PlayMissing:
            mAudio->playMusic("music/none.ogg");
            break;
        case Pause:
            mAudio->pauseMusic();
            break;
        case Resume:
            mAudio->resumeMusic();
            break;
        case Stop:
            mAudio->stopMusic();
            break;
        }
        EXPECT_EQ(mAudio->getMusicState(), step.want);
        EXPECT_EQ(mAudio->isMusicPlaying(), step.want == MusicState::Playing);
    }
    // Only the PlayMissing step may warn; pausing or resuming with nothing to act on is not an
    // error.
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("music/none.ogg"), std::string::npos);
}

TEST_F(AudioTest, ResumeAllBringsBackOnlyWhatPauseAllPaused) {
    const unsigned effect = mAudio->playEffect("sound/pop.wav", true);

    // Music the game paused stays paused across the background.
    mAudio->playMusic("music/menu.ogg");
    mAudio->pauseMusic();
    // Music is already paused here, so resumeAll must not count it among the things pauseAll
    // stopped. The effect was running and does come back.
    mAudio->pauseAll();
    EXPECT_TRUE(mSilent->isEffectPaused(effect));
    mAudio->resumeAll();
    EXPECT_EQ(mAudio->getMusicState(), MusicState::Paused);
    EXPECT_FALSE(mSilent->isEffectPaused(effect));

    // Playing music pauses with the host and comes back with it; a resume asked for in
    // the background waits for the foreground.
    mAudio->resumeMusic();
    mAudio->pauseAll();
    EXPECT_EQ(mAudio->getMusicState(), MusicState::Paused);
    // The request is remembered but has no visible effect until resumeAll, so the state still
    // reads Paused on the next line.
    mAudio->resumeMusic();
    EXPECT_EQ(mAudio->getMusicState(), MusicState::Paused);
    mAudio->resumeAll();
    EXPECT_EQ(mAudio->getMusicState(), MusicState::Playing);

    // Effects the game paused stay paused too.
    mAudio->pauseAllEffects();
    // Two pauses now overlap on the effect. resumeAll lifts only the host's, and the effect runs
    // again only after resumeAllEffects.
    mAudio->pauseAll();
    mAudio->resumeAll();
    EXPECT_TRUE(mSilent->isEffectPaused(effect));
    mAudio->resumeAllEffects();
    EXPECT_FALSE(mSilent->isEffectPaused(effect));
}

TEST_F(AudioTest, AnotherBackendCanTakeTheMusicOverInItsState) {
    for (const bool paused : {false, true}) {
        mAudio->playMusic("music/menu.ogg", false);
        if (paused) {
            mAudio->pauseMusic();
        }
        auto next = std::make_unique<SilentAudioBackend>();
        SilentAudioBackend* taking = next.get();
        // Passing true asks for the current music to be carried over, so the new backend must hold
        // both the track name and its playing or paused state.
        mAudio->setBackend(std::move(next), true);
        EXPECT_EQ(taking->getMusicName(), "music/menu.ogg");
        EXPECT_EQ(taking->getMusicState(), paused ? MusicState::Paused : MusicState::Playing);
        // Follows the swap, since the previous backend has been replaced.
        mSilent = taking;
    }
    mAudio->stopMusic();
    auto next = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* taking = next.get();
    mAudio->setBackend(std::move(next), true);
    EXPECT_EQ(taking->getMusicState(), MusicState::Stopped) << "a stopped track stays stopped";
    mSilent = taking;
}

TEST_F(AudioTest, ReplacingTheBackendStopsTheOldOneAndForgetsFailures) {
    // Fails because the file does not exist yet, which leaves a remembered failure for this name.
    EXPECT_EQ(mAudio->playEffect("sound/late.wav"), 0u);
    mAudio->playMusic("music/menu.ogg");
    write("sound/late.wav", "RIFF");
    // A null backend is accepted. Without the second argument the music is not carried over, and
    // the failures are forgotten, so the file written just above now plays. The nonzero id below
    // also shows that Audio still works after being given null.
    mAudio->setBackend(nullptr);
    EXPECT_FALSE(mAudio->isMusicPlaying());
    EXPECT_NE(mAudio->playEffect("sound/late.wav"), 0u);
}

} // namespace
