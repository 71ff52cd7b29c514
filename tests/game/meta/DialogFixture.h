// The world of a dialog test: a fresh stage with a running scene and, below the dialogs, a
// screen that hears the touches and keys a dialog lets through; the game's own layouts read
// from the source asset tree with a stand-in for every picture they name; a fresh progress
// store that the sound switches share; a silent audio that records every effect played; a
// Java side that logs every call and can have a video ready; and the warnings of the game
// and of the layout reader, kept apart.
#pragma once

#include "../level/LevelJson.h"
#include "TemporaryDirectory.h"
#include "app/Popup.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "level/Level.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "meta/LayoutDialog.h"
#include "play/SoundManager.h"
#include "play/TargetBar.h"
#include "play/TargetNode.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// Silent, but keeps the name of every effect started, in order.
class RecordingAudioBackend : public SilentAudioBackend {
public:
    unsigned playEffect(const std::string& name, const EffectParams& params) override {
        played.push_back(name);
        return SilentAudioBackend::playEffect(name, params);
    }
    std::vector<std::string> played;
};

// The local Java side, with a rewarded video ready or not.
class VideoJavaSide : public LocalBridge {
public:
    bool videoReady = false;
    bool callBool(const std::string& classPath, const std::string& method) override {
        LocalBridge::callBool(classPath, method);
        return method == "hasRewardVideoAds" && videoReady;
    }
};

// The level of a test: one 9 × 9 board, the given targets (kind, count) and star scores.
inline std::unique_ptr<Level> makeLevel(const std::vector<std::pair<int, int>>& targets,
                                        int id = 7) {
    leveltest::Members members = leveltest::validLevel();
    std::vector<std::pair<int, int>> slots = targets;
    slots.resize(Level::MAX_TARGETS, {0, 0});
    members["targets"] = leveltest::targetsJson(slots);
    rapidjson::Document document;
    document.Parse(leveltest::levelJson(members).c_str());
    auto level = std::make_unique<Level>();
    level->init(id, document, "test.json");
    return level;
}

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();
        listenAsTheScreen();

        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(sourceAssets().string());
        LayoutLoader::clearCache();
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
                if (level < LogLevel::Warning) {
                    return;
                }
                // Fonts and effect layouts are made by the asset tools, into the built tree
                // only; the asset tests walk that tree.
                if (text.find("font") != std::string::npos ||
                    (tag == "layout" && text.find("effect/") != std::string::npos)) {
                    return;
                }
                (tag == "layout" ? mLayoutWarnings : mWarnings).push_back(text);
            });
        addStandInFrames();

        for (int effect = 1; effect < SoundManager::SOUND_EFFECT_COUNT; ++effect) {
            const fs::path path = fs::path(mDirectory.path()) / "music" / szEffectFiles[effect];
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << "not decoded by the silent backend";
        }
        mAudioFiles.setResourceRoot(mDirectory.path());
        mAudioFiles.addSearchPath("music");
        auto backend = std::make_unique<RecordingAudioBackend>();
        mSounds = backend.get();
        mAudio = std::make_unique<Audio>(mAudioFiles, std::move(backend));
        SoundManager::setAudio(mAudio.get());

        mStorePath = mDirectory.file("store.bin");
        restartStore();
        mSide.openEventLog(mDirectory.file("events.log"));
        GGBridge::setJavaSide(&mSide, "");
        GameState::clearLevelFlags();
    }

    void TearDown() override {
        Stage::getInstance().reset();
        GGBridge::setJavaSide(nullptr, "");
        GameData::setStore(nullptr);
        SoundManager::setStore(nullptr);
        SoundManager::setAudio(nullptr);
        mAudio.reset();
        SpriteFrameCache::getInstance().removeAll();
        LayoutLoader::clearCache();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    static fs::path sourceAssets() {
        return (fs::path(TAVRONA_TEST_DATA).parent_path().parent_path() / "assets")
            .lexically_normal();
    }

    // The next run of the app: a new store object over the same file, read afresh by the
    // progress and the sound switches.
    void restartStore() {
        GameData::setStore(nullptr);
        SoundManager::setStore(nullptr);
        mStore = std::make_unique<KeyValueStore>();
        ASSERT_TRUE(mStore->open(mStorePath));
        GameData::setStore(mStore.get());
        SoundManager::setStore(mStore.get());
        SoundManager::readSettings();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    static InputRouter& input() { return Stage::getInstance().getInputRouter(); }

    // A finger down and up on the middle of `node` (a button, a check box), one frame.
    void tap(const Node* node) {
        ASSERT_NE(node, nullptr);
        const Size& size = node->getContentSize();
        tapAt(node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
    }

    void tapAt(const Vec2& point) {
        input().queueTouch(TouchPhase::Began, point);
        input().queueTouch(TouchPhase::Ended, point);
        step();
    }

    void pressBackKey() {
        input().queueKey(KEY_BACK, true);
        input().queueKey(KEY_BACK, false);
        step();
    }

    // Shows the dialog as the game does and lets the slide-in end.
    void showAndLand(Popup* dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
        step(60);
    }

    // The target bar of an attempt at `level`, in the scene as the play scene puts it.
    TargetBar* makeBar(Level* level) {
        TargetBar* bar = TargetBar::create();
        EXPECT_TRUE(bar->initWithLevel(level));
        mScene->addChild(bar, 1);
        return bar;
    }

    // How many times effect `file` was played so far.
    size_t plays(const char* file) const {
        size_t count = 0;
        for (const std::string& name : mSounds->played) {
            count += name == file;
        }
        return count;
    }
    size_t clicks() const { return plays("Click-Button.mp3"); }

    // The calls into the Java side so far, one a line.
    std::vector<std::string> javaCalls() const {
        std::ifstream file(mDirectory.file("events.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // How many of them contain `text`.
    size_t javaCallsWith(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : javaCalls()) {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }

    // The target nodes of a dialog's target row, in order of position.
    static std::vector<TargetNode*> targetRow(Node* dialog, const char* box = "TargetNodeBox") {
        std::vector<TargetNode*> nodes;
        Node* row = Node::findByName(dialog, box);
        if (!row) {
            return nodes;
        }
        for (Node* child : row->getChildren()) {
            if (auto* node = dynamic_cast<TargetNode*>(child)) {
                nodes.push_back(node);
            }
        }
        return nodes;
    }

    template <class T>
    static T* child(Node* dialog, const char* name) {
        return dynamic_cast<T*>(Node::findByName(dialog, name));
    }

    static std::string textOf(Node* dialog, const char* name) {
        auto* label = child<TextLabel>(dialog, name);
        return label ? label->getString() : "<no label " + std::string(name) + ">";
    }

    void expectNoWarnings() const {
        for (const std::string& warning : mWarnings) {
            ADD_FAILURE() << warning;
        }
        for (const std::string& warning : mLayoutWarnings) {
            ADD_FAILURE() << warning;
        }
    }

    Scene* mScene = nullptr;
    // What the screen below the dialogs heard.
    std::vector<std::string> mScreenHeard;
    RecordingAudioBackend* mSounds = nullptr;
    VideoJavaSide mSide;
    std::vector<std::string> mWarnings;
    std::vector<std::string> mLayoutWarnings;
    TemporaryDirectory mDirectory{"dialogs"};
    std::string mStorePath;
    std::unique_ptr<KeyValueStore> mStore;

private:
    void listenAsTheScreen() {
        mScreen = Layer::create();
        mScene->addChild(mScreen, 0);
        mScreenKeys = KeyListener::create();
        mScreenKeys->onKeyReleased = [this](int key, InputEvent*) {
            mScreenHeard.push_back("key " + std::to_string(key));
        };
        input().addKeyListener(mScreenKeys.get(), mScreen);
        mScreenTouches = TouchListener::create();
        mScreenTouches->onTouchBegan = [this](Touch*, InputEvent*) {
            mScreenHeard.push_back("touch");
            return true;
        };
        input().addTouchListener(mScreenTouches.get(), mScreen);
    }

    // A 2 × 2 white frame for every picture the dialog layouts and the target icons name.
    static void addStandInFrames() {
        std::vector<std::string> names(std::begin(szTargetSpriteNames),
                                       std::end(szTargetSpriteNames));
        for (const auto& entry : fs::directory_iterator(sourceAssets() / "dialog")) {
            std::ifstream file(entry.path());
            const std::string text((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
            for (size_t at = text.find("\"images/"); at != std::string::npos;
                 at = text.find("\"images/", at + 1)) {
                names.push_back(text.substr(at + 1, text.find('"', at + 1) - at - 1));
            }
        }
        for (const char* name :
             {"images/plist/img_atlas2/Item_2_1.png", "images/plist/img_atlas2/Item_3_1.png",
              "images/plist/img_atlas2/Item_4_1.png", "images/plist/UI/star_on.png"}) {
            names.push_back(name);
        }
        for (const std::string& name : names) {
            if (name.empty() || SpriteFrameCache::getInstance().findFrame(name)) {
                continue;
            }
            Texture* texture = Texture::create(2, 2, std::vector<uint8_t>(16, 255));
            SpriteFrameCache::getInstance().addFrame(name, SpriteFrame::create(texture, name));
        }
    }

    Layer* mScreen = nullptr;
    RefPtr<KeyListener> mScreenKeys;
    RefPtr<TouchListener> mScreenTouches;
    std::string mPreviousRoot;
    LogSink mPreviousSink;
    Files mAudioFiles;
    std::unique_ptr<Audio> mAudio;
};

} // namespace dialogtest
