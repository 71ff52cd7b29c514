// A fixture for the tests of pieces and boards: a fresh stage with a running scene, and a
// temporary asset tree standing in for the game's art.
//
// Every frame name the pieces and the board use is a 70 × 70 frame of one small texture,
// so a test can read which frame a sprite shows. Every layout file they load is a tiny
// layout whose root is named after its file, so a test can read which layout a piece
// shows. Each fades its root in over 10 frames, except the crown's and the pearl's, whose
// "show" and "hide" set the root's opacity to 255 and 0; the few layouts whose inside the
// game uses get that inside too (the time bomb's "lbl", the gold bars, the books).
// Warnings are collected.
#pragma once

#include "board/BoardTables.h"
#include "board/MovingCells.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "level/AnimationSpriteType.h"
#include "level/CandyTables.h"
#include "pieces/CandyFactory.h"
#include "pieces/CandySprite.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

class PieceFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kArtSide = 70.0f;

    void SetUp() override {
        Stage::getInstance().reset();
        char pattern[] = "/tmp/tavrona-pieces-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        mRoot = made;
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
                if (level == LogLevel::Warning || level == LogLevel::Error) {
                    mWarnings.push_back(text);
                }
            });
        addFrames();
        writeLayouts();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();
        mHolder = Node::create();
        mScene->addChild(mHolder);
    }

    void TearDown() override {
        // Pieces that left a board hand their reference back on a timer: let it run.
        step(static_cast<int>(CandySprite::RELEASE_DELAY / kFrame) + 2);
        Stage::getInstance().reset();
        LayoutLoader::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
        std::error_code error;
        std::filesystem::remove_all(mRoot, error);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    // A piece of `id` off any board, kept by the holder node (the factory's reference is
    // handed back at once); null when the factory refuses the kind.
    CandySprite* spawn(CandyAndTargetID id) {
        CandySprite* piece = CandyFactory::spawnCandySprite(id, nullptr);
        if (piece) {
            mHolder->addChild(piece);
            piece->releaseFactoryReference();
        }
        return piece;
    }

    // The name of the frame `sprite` shows, "" for none.
    static std::string frameOf(const Sprite* sprite) {
        return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : "";
    }

    int warningsWith(const std::string& text) const {
        int count = 0;
        for (const std::string& warning : mWarnings) {
            count += warning.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    Scene* mScene = nullptr;
    Node* mHolder = nullptr;
    std::vector<std::string> mWarnings;

private:
    void addFrames() {
        std::set<std::string> names;
        auto addPng = [&names](const char* name) {
            const size_t length = std::strlen(name);
            if (length > 4 && std::strcmp(name + length - 4, ".png") == 0) {
                names.insert(name);
            }
        };
        for (const char* name : szCandySpriteNames) {
            addPng(name);
        }
        for (const char* name : szCandyHintNames) {
            addPng(name);
        }
        for (const char* name : szBookNames) {
            addPng(name);
        }
        for (const char* name : szConveyorNames) {
            addPng(name);
        }
        for (const char* name : szCellTileNames) {
            addPng(name);
        }
        addPng(szTBNames[0]);
        addPng(MovingCells::ROLL_UP);
        addPng(MovingCells::ROLL_DOWN);
        for (const char* name :
             {"borders_1.png", "borders_2.png", "borders_3.png", "borders_4.png", "borders_5.png",
              "borders_6.png", "borders_7.png", "borders_8.png", "borders_9.png",
              "interior_borders_1.png", "interior_borders_3.png", "interior_borders_7.png",
              "interior_borders_9.png", "cross_border_1.png", "cross_border_2.png"}) {
            names.insert(std::string("images/plist/tex_map/") + name);
        }
        Texture* texture = Texture::create(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
        ASSERT_NE(texture, nullptr);
        for (const std::string& name : names) {
            SpriteFrameCache::getInstance().addFrame(
                name, SpriteFrame::create(texture, Rect(0, 0, 4, 4), false, Vec2(),
                                          Size(kArtSide, kArtSide), name));
        }
    }

    void writeLayouts() {
        std::set<std::string> files;
        auto addCsb = [&files](const char* name) {
            const size_t length = std::strlen(name);
            if (length > 4 && std::strcmp(name + length - 4, ".csb") == 0) {
                files.insert(name);
            }
        };
        for (const char* name : szCandySpriteNames) {
            addCsb(name);
        }
        for (const char* name : szTBNames) {
            addCsb(name);
        }
        addCsb(getAnimationSpriteName(ANIM_DROP_BOX));
        for (const char* name :
             {"effect/candy_init_GoldBox.csb", "effect/candy_init_bookshelf.csb",
              "effect/eff_crown_show_hide.csb", "effect/oven_init_show_hide.csb"}) {
            files.insert(name);
        }
        for (const std::string& file : files) {
            std::string children;
            // Fades the root in over 10 frames, so a test can tell a looping timeline (back
            // to faint every 10 frames) from one that holds or never runs.
            std::string timeline = R"(, "timeline": {"duration": 10, "tracks": [
                {"property": "opacity", "keys": [{"frame": 0, "value": 0},
                                                 {"frame": 10, "value": 250}]}]})";
            if (file.find("timeBomb") != std::string::npos) {
                children = R"({"type": "Text", "name": "lbl", "text": "?"})";
            } else if (file == "effect/candy_init_GoldBox.csb") {
                for (int i = 1; i <= 6; ++i) {
                    children += std::string(i > 1 ? "," : "") + R"({"type": "Sprite", "name": ")" +
                                std::to_string(i) + "\"}";
                }
            } else if (file == "effect/candy_init_bookshelf.csb") {
                for (int i = 1; i <= 5; ++i) {
                    children += std::string(i > 1 ? "," : "") +
                                R"({"type": "Sprite", "name": "book)" + std::to_string(i) + "\"}";
                }
            } else if (file.find("show_hide") != std::string::npos) {
                timeline = R"(, "timeline": {"duration": 20,
                    "animations": [{"name": "show", "start": 0, "end": 10},
                                   {"name": "hide", "start": 11, "end": 20}],
                    "tracks": [{"property": "opacity", "keys": [
                        {"frame": 0, "value": 255}, {"frame": 10, "value": 255},
                        {"frame": 11, "value": 0}, {"frame": 20, "value": 0}]}]})";
            }
            const std::string path = mRoot + "/" + file;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << R"({"root": {"type": "Node", "name": ")" << file << R"(", "children": [)"
                << children << "]}" << timeline << "}";
            ASSERT_TRUE(out.good()) << file;
        }
    }

    std::string mRoot;
    std::string mPreviousRoot;
    LogSink mPreviousSink;
};
