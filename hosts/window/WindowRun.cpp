#include "window/WindowRun.h"

#include "app/TavronaApp.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/core/StartupTrace.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "level/LevelManager.h"
#include "play/SoundManager.h"
#include "script/ScriptRecorder.h"
#include "window/AudioModule.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

const char* const kTag = "tavrona";

// A seed from the clock, for a recording the player did not give one.
unsigned seedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<unsigned>(static_cast<uint64_t>(ticks) ^
                                 (static_cast<uint64_t>(ticks) >> 32));
}

// Opens the sound device at the start of the second frame: the first one is on the screen
// by then, and the music the game started on the silent backend carries over.
void openAudioAfterTheFirstFrame() {
    Ticker& ticker = Stage::getInstance().getTicker();
    // The queue runs what it held when the frame began: the first frame runs this, which
    // queues the opening for the next one.
    ticker.runOnMainThread([&ticker] {
        ticker.runOnMainThread([] { Audio::getInstance().setBackend(AudioModule::open(), true); });
    });
}

} // namespace

extern "C" int tavronaRunWindow(const WindowRequest& request) {
    const bool recording = !request.recordPath.empty();
    // A recording is refused before anything opens: the level must exist and the file
    // must take the script.
    if (recording && request.level > LevelManager::getInstance()->getLevelCount()) {
        return request.reportMissingLevel();
    }
    std::ofstream recordFile;
    if (recording) {
        recordFile.open(request.recordPath, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "tavrona: cannot write the recording %s: %s\n",
                         request.recordPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    const unsigned seed = request.seedGiven ? request.seed : seedFromClock();
    ScriptRecorder recorder(recordFile);

    DesktopHostOptions hostOptions;
    hostOptions.frames = request.frames < 0 ? 0 : static_cast<uint64_t>(request.frames);
    hostOptions.screenshotPath = request.screenshotPath;
    if (recording) {
        // The design's shape (720 x 1280), the one a headless replay lays the level out in.
        hostOptions.width = 540;
        hostOptions.height = 960;
        hostOptions.fixedStep = true;
    }
    DesktopHost host;
    host.setBackgroundCallback([] { TavronaApp::getInstance()->onBackground(); });
    std::string error;
    if (!host.open(hostOptions, error)) {
        std::fprintf(stderr, "tavrona: %s\n", error.c_str());
        return 1;
    }
    const Size frame = Stage::getInstance().getFrameSize();
    const Size& design = Stage::getInstance().getDesignSize();
    if (recording &&
        std::fabs(frame.width * design.height - frame.height * design.width) > frame.height) {
        LOG_WARNING(kTag,
                    "the window is %.0f x %.0f pixels, not the design's shape: a replay lays "
                    "the level out otherwise and may not play the same",
                    frame.width, frame.height);
    }
    // The loading screen preloads the sounds itself.
    if (request.level > 0) {
        SoundManager::preloadSounds();
    }
    host.setForegroundCallback([] { TavronaApp::getInstance()->onForeground(); });
    // The recorder seeds the game where the replay's `level` does.
    const double traced = StartupTrace::now();
    Scene* first = recording ? recorder.begin(seed, request.level) : nullptr;
    const bool started = recording ? first != nullptr : request.startFirstScene();
    StartupTrace::step("first scene built", traced);
    if (!started) {
        Stage::getInstance().reset();
        return request.reportMissingLevel();
    }
    if (request.level > 0) {
        SoundManager::playBgMusic(SoundManager::MUSIC_PLAY);
    }
    if (recording) {
        recorder.attach(host);
        LOG_INFO(kTag, "recording level %d with seed %u to %s", request.level, seed,
                 request.recordPath.c_str());
    }
    if (first) {
        Stage::getInstance().runWithScene(first);
    }
    openAudioAfterTheFirstFrame();
    const int status = host.run();
    if (recording) {
        recorder.finish(host.getFramesDrawn());
        host.setInputCallback(nullptr);
        host.setFrameCallback(nullptr);
    }
    Stage::getInstance().reset();
    // The device closes while SDL is still up.
    Audio::getInstance().setBackend(nullptr);
    return status;
}
