// A fixture for the script driver's tests: a fresh stage over the asset tree the build
// made, the levels of tests/data/script/levels.json as the catalogue, and helpers that run
// a script through ScriptRunner (or the real program) and keep what it wrote.
//
// The build's own asset tree is used, not stand-in art, because a script runs the real
// game: the scene, its layouts and its atlases are among what a script checks.
#pragma once

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Random.h"
#include "engine/core/Stage.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class ScriptFixture : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    static std::string dataPath(const std::string& name) {
        return std::string(TAVRONA_TEST_DATA) + "/script/" + name;
    }

    // The build folder: this program is <build>/tests/script_tests.
    static std::string buildDir() {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return exe.parent_path().parent_path().string();
    }
    static std::string assetsDir() { return buildDir() + "/assets"; }
    static std::string programPath() { return buildDir() + "/hosts/tavrona"; }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(assetsDir()))
            << "no asset tree at " << assetsDir() << ": build the assets target";
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(assetsDir());
        freshStage();
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("levels.json")));
    }

    void TearDown() override {
        if (mRunner) {
            mRunner->finish();
            mRunner.reset();
        }
        Stage::getInstance().reset();
        GameData::setStore(nullptr);
        mStore.reset();
        GameState::clearLevelFlags();
        LayoutLoader::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // A new stage and a new runner, as a new run of the program would have.
    void freshStage() {
        if (mRunner) {
            mRunner->finish();
            mRunner.reset();
        }
        Stage& stage = Stage::getInstance();
        stage.reset();
        stage.setDesignResolutionSize(720.0f, 1280.0f);
        stage.setAnimationInterval(1.0f / 60.0f);
        GameState::clearLevelFlags();
        // A new process's engine numbers start from their first (the free gift's draw).
        Random::getInstance().seed(Random::DEFAULT_SEED);
        // As every run of the program: the music folder searched (the app's start-up adds
        // it), and a fresh silent audio that remembers no sound that failed before.
        Files::getInstance().addSearchPath("music");
        Audio::getInstance().setBackend(nullptr);
        // Every run starts from a fresh profile in a file of its own, never the user's.
        mStore = std::make_unique<KeyValueStore>();
        mStore->open(mTemp.file("store-" + std::to_string(++mRuns)));
        GameData::setStore(mStore.get());
        // As the program's start-up: the local Java side, asked whether the store sells.
        GGBridge::setJavaSide(nullptr, "");
        LocalBridge::getInstance().clearAnswers();
        GGBridge::init();
        mOut.str("");
        mErr.str("");
        mRunner = std::make_unique<ScriptRunner>(mOut, mErr);
    }

    // Runs `text` on the current runner; what it wrote since the last call.
    Result run(const std::string& text, const std::string& name = "test") {
        std::istringstream script(text);
        Result result;
        result.status = mRunner->run(script, name);
        result.out = mOut.str();
        result.err = mErr.str();
        mOut.str("");
        mErr.str("");
        return result;
    }

    // Runs the real program headless on `script` (given on standard input) with `extra`
    // arguments.
    Result runProgram(const std::string& script, const std::string& extra = "--script -") {
        const std::string scriptFile = mTemp.file("script.txt");
        std::ofstream(scriptFile, std::ios::binary) << script;
        return runShell("'" + programPath() + "' --headless --assets '" + assetsDir() +
                        "' --levels '" + dataPath("levels.json") + "' --store '" +
                        mTemp.file("store") + "' " + extra + " < '" + scriptFile + "'");
    }

    // Runs `command` through the shell with its output caught: status, stdout, stderr.
    Result runShell(const std::string& command) {
        const std::string redirected =
            command + " > '" + mTemp.file("out") + "' 2> '" + mTemp.file("err") + "'";
        const int raw = std::system(redirected.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readFile(mTemp.file("out"));
        result.err = readFile(mTemp.file("err"));
        return result;
    }

    // Scripts in tests/data/script/NAME.txt must write exactly NAME.expected, each run on a
    // fresh stage and store; with `events`, every call they make into the Java side must
    // also be NAME.events. With TAVRONA_UPDATE_EXPECTED=1 in the environment the expected
    // files are written instead, for when the game's rules change on purpose (read the
    // difference before committing it).
    void expectScriptOutputs(const std::vector<std::string>& names, bool events = false) {
        const bool update = std::getenv("TAVRONA_UPDATE_EXPECTED") != nullptr;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            freshStage();
            const std::string eventLog = mTemp.file("events-" + name);
            if (events) {
                ASSERT_TRUE(LocalBridge::getInstance().openEventLog(eventLog));
            }
            const Result result = run(readFile(dataPath(name + ".txt")), name);
            LocalBridge::getInstance().openEventLog("");
            EXPECT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
            const std::string expectedPath = dataPath(name + ".expected");
            const std::string eventsPath = dataPath(name + ".events");
            if (update) {
                std::ofstream(expectedPath, std::ios::binary) << result.out;
                if (events) {
                    std::ofstream(eventsPath, std::ios::binary) << readFile(eventLog);
                }
            }
            EXPECT_EQ(result.out, readFile(expectedPath));
            if (events) {
                EXPECT_EQ(readFile(eventLog), readFile(eventsPath));
            }
        }
    }

    LogCapture mLog;
    TemporaryDirectory mTemp{"script"};
    std::ostringstream mOut;
    std::ostringstream mErr;
    std::unique_ptr<ScriptRunner> mRunner;
    std::unique_ptr<KeyValueStore> mStore;
    int mRuns = 0;

private:
    std::string mPreviousRoot;
};
