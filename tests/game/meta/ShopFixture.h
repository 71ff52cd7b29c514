// A fixture for the shop and reward dialogs: the asset tree the build made (the dialogs'
// generated layouts and the atlases), a fresh stage with a running scene, a progress store
// of its own on a clock the test moves (10:00 UTC), the local Java side with the answers a
// test gives it and a log of every call the game makes into it, and the game's warnings.
//
// A dialog is shown and used the way a player does: shown over the scene, pressed through
// the input router at its buttons' centres, frames stepped until its slides end.
#pragma once

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "TestClock.h"
#include "TimeZoneGuard.h"
#include "app/Popup.h"
#include "bridge/GGBridge.h"
#include "bridge/LocalBridge.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "meta/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class ShopFixture : public ::testing::Test {
protected:
    // 2024-06-15 00:00 UTC.
    static constexpr int64_t JUNE_15 = 1718409600;
    static constexpr int64_t HOUR = 3600;
    static constexpr int64_t DAY = 86400;
    static constexpr float FRAME = 1.0f / 60.0f;

    // The tree the build made beside this test program (build/<preset>/assets).
    static std::string builtAssetTree() {
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : (program.parent_path().parent_path() / "assets").string();
    }

    void SetUp() override {
        const std::string tree = builtAssetTree();
        ASSERT_TRUE(std::filesystem::exists(tree + "/dialog/CoinShop.csb"))
            << "no shop layouts in " << tree << ": build the tavrona_assets target";
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(tree);
        // The sounds are found by their bare names, as the game starts up.
        const std::vector<std::string>& paths = Files::getInstance().getSearchPaths();
        if (std::find(paths.begin(), paths.end(), "music") == paths.end()) {
            Files::getInstance().addSearchPath("music");
        }
        for (const char* atlas : {"images/plist/img_atlas1.plist", "images/plist/img_atlas2.plist",
                                  "images/plist/img_UI.plist"}) {
            ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas(atlas)) << atlas;
        }
        LayoutLoader::clearCache();
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();

        ASSERT_TRUE(mStore.open(mDirectory.file("store.bin")));
        GameData::setClock(&mClock);
        GameData::setStore(&mStore);
        GGBridge::setJavaSide(nullptr, "");
        answer("isUseIab", false);
        ASSERT_TRUE(LocalBridge::getInstance().openEventLog(mDirectory.file("events.log")));
        mLog.clear();
    }

    void TearDown() override {
        Stage::getInstance().reset();
        LocalBridge::getInstance().openEventLog("");
        LocalBridge::getInstance().clearAnswers();
        GGBridge::init();
        GameData::setStore(nullptr);
        GameData::setClock(nullptr);
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        LayoutLoader::clearCache();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // What the local Java side answers to a yes/no question from now on; whether the
    // store sells is asked again at once, as at start-up.
    static void answer(const std::string& method, bool value) {
        LocalBridge::getInstance().setAnswer(method, value);
        if (method == "isUseIab") {
            GGBridge::init();
        }
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(FRAME);
        }
    }
    // Steps until no dialog of the scene slides (at most 10 s).
    void settle() {
        for (int i = 0; i < 600; ++i) {
            bool sliding = false;
            for (Node* node : mScene->getChildren()) {
                const auto* dialog = dynamic_cast<const Popup*>(node);
                sliding = sliding || (dialog && dialog->isSliding());
            }
            if (!sliding) {
                return;
            }
            step();
        }
        ADD_FAILURE() << "a dialog still slides after 10 s";
    }

    // Shows `dialog` over the scene as the game does and waits until it has landed.
    template <class T>
    T* show(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
            settle();
        }
        return dialog;
    }

    // The node at `path` ("pack2/button": a "button" inside a "pack2") under `root`.
    template <class T = Node>
    static T* find(Node* root, const std::string& path) {
        Node* node = root;
        std::istringstream parts(path);
        for (std::string part; node && std::getline(parts, part, '/');) {
            node = Node::findByName(node, part);
        }
        return dynamic_cast<T*>(node);
    }
    static std::string text(Node* root, const std::string& path) {
        const auto* label = find<TextLabel>(root, path);
        return label ? label->getString() : "(no label " + path + ")";
    }

    // A finger's press and release at the centre of the button at `path`, then a frame.
    void press(Node* root, const std::string& path) {
        auto* button = find<Button>(root, path);
        ASSERT_NE(button, nullptr) << path;
        const Size& size = button->getContentSize();
        const Vec2 centre = button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        InputRouter& input = Stage::getInstance().getInputRouter();
        input.queueTouch(TouchPhase::Began, centre);
        input.queueTouch(TouchPhase::Ended, centre);
        step();
    }

    // The dialogs in the scene, bottom to top, by layout name.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> names;
        for (Node* node : mScene->getChildren()) {
            if (const auto* dialog = dynamic_cast<const Popup*>(node)) {
                names.push_back(dialog->getLayoutName());
            }
        }
        return names;
    }

    // Every call into the Java side since the last call of this, one a line.
    std::vector<std::string> takeCalls() {
        std::ifstream file(mDirectory.file("events.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(mCallsTaken), lines.end());
        mCallsTaken = lines.size();
        return fresh;
    }
    // Whether `call` is among `calls`.
    static bool made(const std::vector<std::string>& calls, const std::string& call) {
        for (const std::string& each : calls) {
            if (each == call) {
                return true;
            }
        }
        return false;
    }

    static GameData& data() { return *GameData::getInstance(); }

    TimeZoneGuard mZone{"UTC0"};
    TemporaryDirectory mDirectory{"shop"};
    LogCapture mLog;
    TestClock mClock{JUNE_15 + 10 * HOUR};
    KeyValueStore mStore;
    Scene* mScene = nullptr;
    std::string mPreviousRoot;
    size_t mCallsTaken = 0;
};
