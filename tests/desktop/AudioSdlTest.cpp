// The SDL_mixer backend on SDL's dummy audio driver, which mixes in real time without a
// sound card. Test sounds are written by the test itself; .ogg and .mp3 are encoded from
// them with oggenc and lame when those tools are installed.
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of a 440 Hz tone.
std::string toneWav(float seconds, int rate = 22050) {
    // The fraction is dropped: 0.05 s at 22050 Hz is 1102.5, so 1102 frames.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that order whatever
    // the host's own is.
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    auto put16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus two
    // bytes a frame. For 1102 frames that is 36 + 2204 = 2240.
    put32(36 + frames * 2);
    out += "WAVEfmt ";
    // The format chunk's 16 bytes, in fixed order: PCM (1), one channel, frames per second, bytes
    // per second, bytes per frame, bits per sample. With mono 16-bit sound a frame is 2 bytes, so
    // 22050 Hz makes 44100 bytes per second.
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) * 12000.0;
        // Goes through int16_t because converting a negative double straight to an unsigned type
        // is undefined; the second cast keeps the bit pattern.
        put16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

// Asks the shell, whose `command -v` exits with 0 only if it finds the name; its output is thrown
// away to keep the test log readable.
bool haveTool(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Gives each test its own directory of sounds and collects the log's warnings. The mixer is not
// opened here: tests call openMixer() themselves, as the fallback test needs the device free at
// first.
class AudioSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the machine's real device: tests must run the same with or without one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tavrona-audio-sdl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        write("sound/blip.wav", toneWav(0.05f));
        write("sound/long.wav", toneWav(1.0f));
        write("sound/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
        mFiles.setResourceRoot(mRoot);
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture is gone.
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
                if (level >= LogLevel::Warning) {
                    mWarnings.push_back(text);
                }
            });
    }

    void TearDown() override {
        // The mixer goes first, while the log sink and the sound files it may still use exist.
        mAudio.reset();
        setLogSink(mPreviousSink);
        fs::remove_all(mRoot);
    }

    void write(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(mRoot) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Encodes sound/long.wav with `command` ("oggenc -Q -o OUT IN"-style, OUT and IN
    // replaced) into `name`; false when the tool is missing or fails.
    bool encode(const char* tool, const std::string& arguments, const std::string& name) {
        if (!haveTool(tool)) {
            return false;
        }
        const std::string in = mRoot + "/sound/long.wav";
        const std::string out = mRoot + "/" + name;
        // For lame, "--quiet IN OUT" becomes "--quiet '<root>/sound/long.wav'
        // '<root>/music/theme.mp3'". The arguments must contain both placeholders: replace()
        // throws when find() comes back with nothing.
        std::string command = std::string(tool) + " " + arguments;
        command.replace(command.find("IN"), 2, "'" + in + "'");
        command.replace(command.find("OUT"), 3, "'" + out + "'");
        // An exit status of 0 is not enough; the output file must be there too.
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0 && fs::exists(out);
    }

    void openMixer() {
        mAudio = std::make_unique<Audio>(mFiles, SdlMixerBackend::open());
        // open() hands back a backend named "silent" when there is no device, so only the name
        // tells whether sound is really mixed.
        ASSERT_STREQ(mAudio->getBackend().getName(), "SDL_mixer");
    }

    std::string mRoot;
    Files mFiles;
    LogSink mPreviousSink;
    std::vector<std::string> mWarnings;
    std::unique_ptr<Audio> mAudio;
};

TEST_F(AudioSdlTest, EffectsPlayStopAndEndOnTheirOwn) {
    openMixer();
    const unsigned looping = mAudio->playEffect("sound/blip.wav", true);
    const unsigned once = mAudio->playEffect("sound/blip.wav", false, 1.0f, -0.5f, 0.5f);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(looping, once);
    EXPECT_TRUE(mAudio->isEffectPlaying(looping));

    // A 50 ms effect ends by itself; a looping one does not. The wait is generous because
    // the dummy driver runs on a thread of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mAudio->isEffectPlaying(once) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop above also ends at the deadline, so this check decides which of the two happened.
    EXPECT_FALSE(mAudio->isEffectPlaying(once));
    EXPECT_TRUE(mAudio->isEffectPlaying(looping));

    mAudio->stopEffect(looping);
    EXPECT_FALSE(mAudio->isEffectPlaying(looping));
    // This sound lasts a whole second, so finding it ended right away is the work of
    // stopAllEffects() and not of its own end.
    const unsigned again = mAudio->playEffect("sound/long.wav");
    mAudio->stopAllEffects();
    EXPECT_FALSE(mAudio->isEffectPlaying(again));
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(AudioSdlTest, PitchedCopiesPlayAndDieWithTheirEffect) {
    openMixer();
    // 2.0 comes twice, so one pitch is also asked for while an effect already loops at it.
    for (const float pitch : {0.5f, 0.73f, 1.0f, 2.0f, 2.0f}) {
        const unsigned id = mAudio->playEffect("sound/blip.wav", true, pitch);
        EXPECT_NE(id, 0u) << pitch;
        EXPECT_TRUE(mAudio->isEffectPlaying(id)) << pitch;
    }
    // Looping, so that only the unload can end it.
    const unsigned last = mAudio->playEffect("sound/blip.wav", true, 1.5f);
    mAudio->unloadEffect("sound/blip.wav");
    EXPECT_FALSE(mAudio->isEffectPlaying(last));
    // Unloading is not final: playing the name again works without an explicit load.
    EXPECT_NE(mAudio->playEffect("sound/blip.wav", false, 1.5f), 0u);
}

TEST_F(AudioSdlTest, BrokenOrMissingFilesAreSkippedWithOneWarning) {
    openMixer();
    for (const char* name : {"sound/broken.wav", "sound/missing.ogg"}) {
        SCOPED_TRACE(name);
        // Starts the count afresh for each name; the two effect calls and the music call below
        // must share a single warning.
        mWarnings.clear();
        EXPECT_EQ(mAudio->playEffect(name), 0u);
        EXPECT_EQ(mAudio->playEffect(name), 0u);
        mAudio->playMusic(name);
        ASSERT_EQ(mWarnings.size(), 1u) << "a bad file is warned about once, whatever plays it";
        EXPECT_NE(mWarnings[0].find(name), std::string::npos) << mWarnings[0];
        EXPECT_FALSE(mAudio->isMusicPlaying());
    }
}

TEST_F(AudioSdlTest, CompressedEffectsAndMusicDecode) {
    struct Format {
        const char* tool;
        const char* arguments;
        const char* name;
    };
    const Format formats[] = {
        {"oggenc", "-Q -o OUT IN", "music/theme.ogg"},
        {"lame", "--quiet IN OUT", "music/theme.mp3"},
    };
    openMixer();
    std::vector<std::string> skipped;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        // SetUp only makes the sound directory, and the encoder's target directory has to exist
        // before it runs.
        fs::create_directories(mRoot + "/music");
        if (!encode(format.tool, format.arguments, format.name)) {
            skipped.push_back(format.tool);
            continue;
        }
        // Looped, so the effect can't have run out before the next line looks at it.
        const unsigned id = mAudio->playEffect(format.name, true);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(mAudio->isEffectPlaying(id));

        mAudio->playMusic(format.name, true);
        EXPECT_EQ(mAudio->getMusicState(), MusicState::Playing);
        mAudio->pauseMusic();
        EXPECT_EQ(mAudio->getMusicState(), MusicState::Paused);
        mAudio->resumeMusic();
        EXPECT_EQ(mAudio->getMusicState(), MusicState::Playing);
        mAudio->setMusicVolume(0.3f);
        mAudio->stopMusic();
        EXPECT_EQ(mAudio->getMusicState(), MusicState::Stopped);
    }
    // front() is safe from an empty list here, as gtest evaluates the message only when the check
    // fails.
    EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
    // Skipping comes last, so a format whose tool is installed has been checked in full by now. At
    // most two tools can be listed, which is why front() and back() name them all.
    if (!skipped.empty()) {
        GTEST_SKIP() << "not installed, those formats were not tried: " << skipped.front()
                     << (skipped.size() > 1 ? " and " + skipped.back() : "");
    }
}

TEST_F(AudioSdlTest, NoDeviceFallsBackToSilenceWithOneLine) {
    struct Case {
        const char* why;
        const char* driver;
        bool holdDevice;
    };
    const Case cases[] = {
        {"no such driver", "no-such-driver", false},
        {"device already held", "dummy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Declared before the second backend and alive to the end of the pass, so the device stays
        // held while that one tries to open.
        std::unique_ptr<AudioBackend> holder;
        if (c.holdDevice) {
            holder = SdlMixerBackend::open();
            ASSERT_STREQ(holder->getName(), "SDL_mixer");
        }
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // Cleared after the holder has opened, so the one warning expected below comes from the
        // failed open alone.
        mWarnings.clear();
        std::unique_ptr<AudioBackend> backend = SdlMixerBackend::open();
        EXPECT_STREQ(backend->getName(), "silent");
        EXPECT_EQ(mWarnings.size(), 1u);
        // Puts the working driver back for the next pass, whose holder must open on it, and for
        // openMixer() after the loop.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The device is free again once its holder is gone.
    openMixer();
}

} // namespace
