// Fuzz entry point for the headless script (what --record writes and a bug report
// carries): the input is a whole script, run by the script driver on the real game (the
// build's asset tree, so the start screen, the level map and the dialogs are there with
// their layouts, over the catalogue's levels), from a fresh profile and a fresh Java side,
// within a frame budget of its own so that one input stays quick. Promises, besides no
// crash or sanitizer report:
// - the run ends with status 0 or 2: a script can be wrong, but no script makes the game
//   break an invariant or stop coming to rest (status 3);
// - every line written is one JSON object;
// - a script error is one line on the error stream, its bad word bounded.
#include "FuzzSupport.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Random.h"
#include "engine/core/Stage.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/LevelSelectScene.h"
#include "script/ScriptRunner.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Ten seconds of game time: the start screens (about 210 frames), the map and a level's
// start, or a level start and a few moves with their falls.
constexpr uint64_t kFrameBudget = 600;

void setUp() {
    static const bool _ready = [] {
        FuzzLog::install();
        // The real art: a headless run decodes no picture, and the screens a script can
        // open look their nodes up in their layouts.
        Files::getInstance().setResourceRoot(TAVRONA_FUZZ_ASSETS);
        check(LevelManager::getInstance()->loadFile(TAVRONA_FUZZ_LEVELS));
        return true;
    }();
    (void)_ready;
}

bool isOneJsonObjectALine(const std::string& out) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        rapidjson::Document document;
        document.Parse(line.c_str(), line.size());
        if (document.HasParseError() || !document.IsObject()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    Stage& stage = Stage::getInstance();
    stage.reset();
    stage.setDesignResolutionSize(720.0f, 1280.0f);
    stage.setAnimationInterval(1.0f / 60.0f);
    GameState::clearLevelFlags();
    // What a new process starts with: the engine's first numbers, the local Java side
    // asked whether the store sells, a map that has not been left yet.
    Random::getInstance().seed(Random::DEFAULT_SEED);
    GGBridge::setJavaSide(nullptr, "");
    LocalBridge::getInstance().clearAnswers();
    GGBridge::init();
    LevelSelectScene::_topLevelSuccesed = false;
    LevelSelectScene::_leftAtScroll.reset();
    KeyValueStore store;
    GameData::setStore(&store);

    std::ostringstream out;
    std::ostringstream err;
    int status = ScriptRunner::STATUS_OK;
    {
        ScriptRunner runner(out, err);
        runner.setFrameBudget(kFrameBudget);
        std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
        status = runner.run(script, "fuzz");
        // The clean-up after the script draws nothing worth checking.
        stage.setDrawingEnabled(false);
        runner.finish();
    }
    check(status == ScriptRunner::STATUS_OK || status == ScriptRunner::STATUS_SCRIPT_ERROR);
    check(isOneJsonObjectALine(out.str()));
    const std::string message = err.str();
    if (status == ScriptRunner::STATUS_OK) {
        check(message.empty());
    } else {
        check(!message.empty() && message.find('\n') == message.size() - 1);
        check(message.size() < 512);
    }

    stage.reset();
    // Never the default store: that would be the player's own file.
    static KeyValueStore _between;
    GameData::setStore(&_between);
    GameState::clearLevelFlags();
    return 0;
}
