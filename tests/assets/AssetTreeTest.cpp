// The built asset tree against assets/manifest.txt, the list of every asset the game
// names, read through the engine as the game reads it: each atlas loads with all its
// frames inside its page and no two frames overlapping, every named frame is in one of
// the atlases, every file and sound is where the game looks for it, and both bitmap
// fonts load with a drawn glyph for every printable ASCII character.
//
// Each test reports every missing name, not only the first, so one run lists all the
// work left.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// kind -> names, in file order.
std::map<std::string, std::vector<std::string>> readManifest(const std::string& path) {
    std::map<std::string, std::vector<std::string>> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string kind;
        std::string name;
        fields >> kind >> name;
        entries[kind].push_back(name);
    }
    return entries;
}

class AssetTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mManifest = readManifest(TAVRONA_ASSET_MANIFEST);
        ASSERT_FALSE(mManifest["atlas"].empty()) << "cannot read " << TAVRONA_ASSET_MANIFEST;
        Files& files = Files::getInstance();
        mPreviousRoot = files.getResourceRoot();
        files.setResourceRoot(TAVRONA_ASSET_DIR);
        bool hasMusic = false;
        for (const std::string& path : files.getSearchPaths()) {
            hasMusic = hasMusic || path == "music";
        }
        if (!hasMusic) {
            files.addSearchPath("music");
        }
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
        BitmapFont::clearCache();
        ReleasePool::getInstance().drain();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    std::string warnings() const {
        std::string all;
        for (const std::string& warning : mWarnings) {
            all += "\n  " + warning;
        }
        return all;
    }

    std::map<std::string, std::vector<std::string>> mManifest;
    std::vector<std::string> mWarnings;
    std::string mPreviousRoot;
    LogSink mPreviousSink;
};

TEST_F(AssetTreeTest, EveryAtlasLoadsWithItsFramesInsideThePageAndApart) {
    for (const std::string& name : mManifest["atlas"]) {
        RefPtr<Atlas> atlas = Atlas::createFromFile(name);
        ASSERT_NE(atlas.get(), nullptr) << name << warnings();
        ASSERT_NE(atlas->getTexture(), nullptr) << name;
        EXPECT_FALSE(atlas->getFrames().empty()) << name;
        const float pageW = static_cast<float>(atlas->getTexture()->getWidth());
        const float pageH = static_cast<float>(atlas->getTexture()->getHeight());
        std::vector<std::pair<std::string, Rect>> rects;
        for (const auto& [frameName, frame] : atlas->getFrames()) {
            const Rect& r = frame->getRect();
            const float w = frame->isRotated() ? r.size.height : r.size.width;
            const float h = frame->isRotated() ? r.size.width : r.size.height;
            EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + w <= pageW &&
                        r.origin.y + h <= pageH)
                << frameName << " leaves its " << pageW << "x" << pageH << " page";
            rects.emplace_back(frameName, Rect(r.origin.x, r.origin.y, w, h));
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i].second;
                const Rect& b = rects[j].second;
                const bool apart = a.origin.x + a.size.width <= b.origin.x ||
                                   b.origin.x + b.size.width <= a.origin.x ||
                                   a.origin.y + a.size.height <= b.origin.y ||
                                   b.origin.y + b.size.height <= a.origin.y;
                EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
            }
        }
    }
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

TEST_F(AssetTreeTest, EveryFrameTheGameNamesIsInALoadedAtlas) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    for (const std::string& name : mManifest["atlas"]) {
        EXPECT_TRUE(cache.addAtlas(name)) << name << warnings();
    }
    std::string missing;
    for (const std::string& name : mManifest["frame"]) {
        if (cache.findFrame(name) == nullptr) {
            missing += "\n  " + name;
        }
    }
    EXPECT_TRUE(missing.empty()) << "frames missing:" << missing;
    // A frame name in two atlases would make one of them unreachable.
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

TEST_F(AssetTreeTest, EveryFileAndSoundIsWhereTheGameLooks) {
    std::string missing;
    for (const char* kind : {"file", "sound"}) {
        for (const std::string& name : mManifest[kind]) {
            if (!Files::getInstance().isFileExist(name)) {
                missing += std::string("\n  ") + kind + " " + name;
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "missing:" << missing;
}

TEST_F(AssetTreeTest, BitmapFontsLoadWithEveryPrintableCharacterDrawn) {
    for (const std::string& name : mManifest["font"]) {
        BitmapFont* font = BitmapFont::load(name);
        ASSERT_NE(font, nullptr) << name << warnings();
        EXPECT_GT(font->getLineHeight(), 0.0f) << name;
        std::string missing;
        for (char32_t c = 33; c <= 126; ++c) {
            const BitmapFont::Glyph* glyph = font->findGlyph(c);
            if (glyph == nullptr || !glyph->drawn || glyph->xAdvance <= 0) {
                missing += static_cast<char>(c);
            }
        }
        EXPECT_TRUE(missing.empty()) << name << " lacks glyphs for: " << missing;
        const BitmapFont::Glyph* space = font->findGlyph(U' ');
        ASSERT_NE(space, nullptr) << name;
        EXPECT_GT(space->xAdvance, 0) << name;
    }
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

} // namespace
