// The browser build's sound is OpenAL (emscripten's, on Web Audio); here the same backend
// runs on Debian's OpenAL Soft, whose null device mixes in real time with no sound card, and
// plays the Ogg Vorbis effects of the browser's asset tree. Waits have deadlines; nothing
// checks how long a sound took.
#include "engine/audio/openal/OpenAlBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The page's function that wakes Web Audio (OpenAlBackend.js in the browser): nothing to
// wake here.
extern "C" void tavronaResumeWebAudio() {}

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::filesystem::path kSounds = std::filesystem::path(TAVRONA_WEB_SOUNDS) / "music";

// The shortest effect (a fifth of a second) and a longer one.
std::vector<uint8_t> shortSound() {
    return readFile(kSounds / "Break-Block.mp3");
}
std::vector<uint8_t> longerSound() {
    return readFile(kSounds / "Pop-Complete.mp3");
}

class OpenAlBackendTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::unique_ptr<AudioBackend> backend = OpenAlBackend::open();
        mBackend.reset(dynamic_cast<OpenAlBackend*>(backend.get()));
        if (mBackend) {
            backend.release();
        }
        ASSERT_TRUE(mBackend) << "OpenAL Soft's null device did not open";
    }

    // Calls update() as a host's frames would until `done`, for at most ten seconds.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            mBackend->update();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }
    void runFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            mBackend->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    std::unique_ptr<OpenAlBackend> mBackend;
};

TEST_F(OpenAlBackendTest, EveryEffectOfTheBrowsersTreeDecodesAndPlays) {
    std::set<unsigned> ids;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
        SCOPED_TRACE(entry.path().string());
        std::string error;
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(mBackend->loadEffect(name, readFile(entry.path()), error)) << error;
        EXPECT_TRUE(mBackend->isEffectLoaded(name));
        const unsigned id = mBackend->playEffect(name, EffectParams{});
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        EXPECT_TRUE(mBackend->isEffectPlaying(id));
        ++seen;
    }
    EXPECT_GE(seen, 10) << "the browser's effects are missing from " << kSounds;
    // A short effect ends by itself.
    std::string error;
    ASSERT_TRUE(mBackend->loadEffect("short", shortSound(), error)) << error;
    const unsigned id = mBackend->playEffect("short", EffectParams{});
    EXPECT_TRUE(runUntil([&] { return !mBackend->isEffectPlaying(id); }));
}

TEST_F(OpenAlBackendTest, ChannelsStopPauseAndAreTakenOldestFirst) {
    std::string error;
    ASSERT_TRUE(mBackend->loadEffect("loop", shortSound(), error)) << error;
    EffectParams looping;
    looping.loop = true;
    std::vector<unsigned> ids;
    for (int i = 0; i < AudioBackend::CHANNELS; ++i) {
        ids.push_back(mBackend->playEffect("loop", looping));
    }
    for (unsigned id : ids) {
        EXPECT_TRUE(mBackend->isEffectPlaying(id));
    }
    // One more than there are channels: the first started gives its channel up.
    const unsigned extra = mBackend->playEffect("loop", looping);
    EXPECT_TRUE(mBackend->isEffectPlaying(extra));
    EXPECT_FALSE(mBackend->isEffectPlaying(ids[0]));
    EXPECT_TRUE(mBackend->isEffectPlaying(ids[1]));

    mBackend->stopEffect(ids[1]);
    EXPECT_FALSE(mBackend->isEffectPlaying(ids[1]));
    mBackend->stopEffect(ids[1]);  // again: ignored
    mBackend->stopEffect(999999u); // never given: ignored
    EXPECT_TRUE(mBackend->isEffectPlaying(ids[2]));

    // Paused effects still hold their channel and go on when resumed.
    mBackend->pauseAllEffects();
    runFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(mBackend->isEffectPlaying(ids[2]));
    mBackend->resumeAllEffects();
    EXPECT_TRUE(mBackend->isEffectPlaying(ids[2]));

    mBackend->stopAllEffects();
    EXPECT_FALSE(mBackend->isEffectPlaying(ids[2]));
    EXPECT_FALSE(mBackend->isEffectPlaying(extra));
}

TEST_F(OpenAlBackendTest, AnUnloadedEffectStopsAndNoLongerPlays) {
    std::string error;
    ASSERT_TRUE(mBackend->loadEffect("a", longerSound(), error)) << error;
    const unsigned id = mBackend->playEffect("a", EffectParams{});
    ASSERT_TRUE(mBackend->isEffectPlaying(id));
    mBackend->unloadEffect("a");
    EXPECT_FALSE(mBackend->isEffectLoaded("a"));
    EXPECT_FALSE(mBackend->isEffectPlaying(id));
    EXPECT_EQ(mBackend->playEffect("a", EffectParams{}), 0u);
    mBackend->unloadEffect("never loaded");
    EXPECT_EQ(mBackend->playEffect("never loaded", EffectParams{}), 0u);
}

TEST_F(OpenAlBackendTest, WhatIsNoOggVorbisIsRefusedWithAReason) {
    const std::vector<uint8_t> ogg = shortSound();
    ASSERT_GT(ogg.size(), 200u);
    std::vector<uint8_t> garbled = ogg;
    for (size_t i = 28; i < garbled.size(); ++i) {
        garbled[i] = static_cast<uint8_t>(i * 131);
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"an MP3", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB}},
        {"the Ogg signature alone", {'O', 'g', 'g', 'S'}},
        {"cut in its headers", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60)},
        {"garbled after its first page header", garbled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(mBackend->loadEffect("bad", c.bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(mBackend->isEffectLoaded("bad"));
        error.clear();
        EXPECT_FALSE(mBackend->playMusic("bad", c.bytes, true, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(mBackend->getMusicState(), MusicState::Stopped);
    }
}

TEST_F(OpenAlBackendTest, MusicStreamsToItsEndOrLoopsAndPauses) {
    std::string error;
    // Not looping: a track shorter than the queue plays out and stops.
    ASSERT_TRUE(mBackend->playMusic("once", shortSound(), false, error)) << error;
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Playing);
    EXPECT_TRUE(runUntil([&] { return mBackend->getMusicState() == MusicState::Stopped; }));

    // Looping: the same track goes on well past its length, the queue refilled by update().
    ASSERT_TRUE(mBackend->playMusic("loop", shortSound(), true, error)) << error;
    runFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Playing);

    mBackend->pauseMusic();
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Paused);
    runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Paused);
    mBackend->resumeMusic();
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Playing);

    // A new track replaces the one playing; stopping ends it.
    ASSERT_TRUE(mBackend->playMusic("longer", longerSound(), true, error)) << error;
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Playing);
    mBackend->stopMusic();
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Stopped);
    mBackend->resumeMusic(); // nothing to resume
    EXPECT_EQ(mBackend->getMusicState(), MusicState::Stopped);

    // The game's own music loops stream as well.
    for (const char* track : {"Bgm1.ogg", "Bgm2.ogg"}) {
        SCOPED_TRACE(track);
        const auto bytes = readFile(std::filesystem::path(TAVRONA_ASSET_DIR) / "music" / track);
        ASSERT_TRUE(mBackend->playMusic(track, bytes, true, error)) << error;
        runFor(std::chrono::milliseconds(600));
        EXPECT_EQ(mBackend->getMusicState(), MusicState::Playing);
    }
    mBackend->stopMusic();
}

} // namespace
