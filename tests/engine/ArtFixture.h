// A fixture for the tests of what the renderer draws: a fresh stage, a temporary asset
// tree that the engine's Files reads from (with room beside it for files it must not reach), PNG
// and plist writers for small fixtures made on the spot, and the warnings logged while the test
// runs.
#pragma once

#include "StageFixture.h"
#include "engine/core/Color.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class ArtFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        char pattern[] = "/tmp/tavrona-art-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        mBase = made;
        mRoot = mBase + "/assets";
        std::filesystem::create_directories(mRoot);
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
                if (level == LogLevel::Warning || level == LogLevel::Error) {
                    mWarnings.push_back(text);
                }
            });
    }

    void TearDown() override {
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
        std::error_code error;
        std::filesystem::remove_all(mBase, error);
        StageFixture::TearDown();
    }

    // Writes `name` (under the asset root), width × height, each pixel from `pixel`
    // (x right, y down from the top row, as in the file).
    void writePng(const std::string& name, int width, int height,
                  const std::function<Color4B(int x, int y)>& pixel) {
        PngCodec::Image image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B c = pixel(x, y);
                image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
            }
        }
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::string error;
        ASSERT_TRUE(PngCodec::writeFile(path(name), image, error)) << error;
    }

    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << name;
    }

    std::string path(const std::string& name) const { return mRoot + "/" + name; }

    // How many warnings so far contain `text`.
    int warningsWith(const std::string& text) const {
        int count = 0;
        for (const std::string& w : mWarnings) {
            count += w.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The commands `node` alone draws, as the root of a frame.
    static std::vector<RenderCommand> drawAlone(Node* node) {
        Renderer renderer;
        renderer.beginFrame();
        node->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        return renderer.getCommands();
    }

    std::string mBase; // the temporary directory; the asset root is its "assets" folder
    std::string mRoot;
    std::vector<std::string> mWarnings;

private:
    std::string mPreviousRoot;
    LogSink mPreviousSink;
};
