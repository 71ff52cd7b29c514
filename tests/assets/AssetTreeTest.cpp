// The built asset tree against assets/manifest.txt, the list of every asset the game
// names, read through the engine as the game reads it: each atlas loads with all its
// frames inside its page and no two frames overlapping, every named frame is in one of
// the atlases, every file and sound is where the game looks for it, both bitmap fonts
// load with a drawn glyph for every printable ASCII character, and every layout builds
// and plays through without a warning (so every frame, font and particle file it names
// is there) and has the nodes and animations the pieces and the dialogs look up.
//
// Each test reports every missing name, not only the first, so one run lists all the
// work left.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Timeline.h"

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
        // A node line names the layout, the node and its kind: all of it is the entry.
        for (std::string more; fields >> more;) {
            name += " " + more;
        }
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
        LayoutLoader::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        BitmapFont::clearCache();
        ReleasePool::getInstance().drain();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    void addAtlases() {
        for (const std::string& name : mManifest["atlas"]) {
            ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas(name)) << name << warnings();
        }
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

TEST_F(AssetTreeTest, EveryLayoutBuildsAndPlaysThroughWithoutAWarning) {
    addAtlases();
    ASSERT_FALSE(mManifest["layout"].empty());
    for (const std::string& name : mManifest["layout"]) {
        const size_t before = mWarnings.size();
        Node* root = LayoutLoader::load(name);
        Timeline* timeline = LayoutLoader::loadTimeline(name);
        // Playing binds every track to its node and sets every frame a track names.
        timeline->play(0, false);
        timeline->startWithTarget(root);
        for (int frame = 0; frame <= timeline->getDuration(); frame += 5) {
            timeline->step(5.0f / Timeline::FRAMES_PER_SECOND);
        }
        timeline->stop();
        EXPECT_EQ(mWarnings.size(), before) << name;
    }
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

// What the pieces look up in their layouts; a node or an animation missing leaves a
// piece without its counter, its bars or books, or stuck in one state.
TEST_F(AssetTreeTest, PieceLayoutsHaveTheNodesAndAnimationsThePiecesLookUp) {
    addAtlases();
    const auto sequence = [](const char* prefix, int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            names.push_back(prefix + std::to_string(i));
        }
        return names;
    };
    const struct {
        std::string file;
        std::vector<std::string> sprites;
        std::vector<std::string> labels;
        std::vector<std::string> animations;
    } contracts[] = {
        {"effect/candy_init_GoldBox.csb", sequence("", 6), {}, {}},
        {"effect/candy_init_bookshelf.csb", sequence("book", 5), {}, {}},
        {"effect/eff_crown_show_hide.csb", {}, {}, {"show", "hide"}},
        {"effect/oven_init_show_hide.csb", {}, {}, {"show", "hide"}},
        {"effect/candy_init_timeBomb_red.csb", {}, {"lbl"}, {}},
        {"effect/candy_init_timeBomb_yellow.csb", {}, {"lbl"}, {}},
        {"effect/candy_init_timeBomb_blue.csb", {}, {"lbl"}, {}},
        {"effect/candy_init_timeBomb_green.csb", {}, {"lbl"}, {}},
        {"effect/candy_init_timeBomb_purple.csb", {}, {"lbl"}, {}},
        {"effect/candy_init_timeBomb_orange.csb", {}, {"lbl"}, {}},
    };
    for (const auto& contract : contracts) {
        Node* root = LayoutLoader::load(contract.file);
        for (const std::string& name : contract.sprites) {
            auto* sprite = dynamic_cast<Sprite*>(Node::findByName(root, name));
            EXPECT_NE(sprite, nullptr) << contract.file << ": no sprite " << name;
            if (sprite) {
                EXPECT_TRUE(sprite->isVisible()) << contract.file << ": " << name;
            }
        }
        for (const std::string& name : contract.labels) {
            Node* label = Node::findByName(root, name);
            EXPECT_TRUE(dynamic_cast<TextLabel*>(label) || dynamic_cast<BitmapLabel*>(label))
                << contract.file << ": no text " << name;
        }
        Timeline* timeline = LayoutLoader::loadTimeline(contract.file);
        for (const std::string& name : contract.animations) {
            EXPECT_TRUE(timeline->hasAnimation(name)) << contract.file << ": no animation " << name;
        }
    }
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

// Every node a dialog looks up by name is in its layout and of the kind the code uses: a
// missing one leaves a label blank or a button dead.
TEST_F(AssetTreeTest, DialogLayoutsHaveEveryNodeTheGameLooksUpOfItsKind) {
    addAtlases();
    ASSERT_FALSE(mManifest["node"].empty());
    const std::map<std::string, bool (*)(Node*)> kinds = {
        {"Node", [](Node* node) { return node != nullptr; }},
        {"Sprite", [](Node* node) { return dynamic_cast<Sprite*>(node) != nullptr; }},
        {"Text", [](Node* node) { return dynamic_cast<TextLabel*>(node) != nullptr; }},
        {"BitmapText", [](Node* node) { return dynamic_cast<BitmapLabel*>(node) != nullptr; }},
        {"Button", [](Node* node) { return dynamic_cast<Button*>(node) != nullptr; }},
        {"CheckBox", [](Node* node) { return dynamic_cast<CheckBox*>(node) != nullptr; }},
        {"Embed", [](Node* node) { return dynamic_cast<EmbedNode*>(node) != nullptr; }},
        {"ProgressBar", [](Node* node) { return dynamic_cast<ProgressBar*>(node) != nullptr; }},
        {"ScrollList", [](Node* node) { return dynamic_cast<ScrollList*>(node) != nullptr; }},
    };
    std::string missing;
    for (const std::string& entry : mManifest["node"]) {
        std::istringstream fields(entry);
        std::string file;
        std::string name;
        std::string kind;
        fields >> file >> name >> kind;
        const auto is = kinds.find(kind);
        ASSERT_NE(is, kinds.end()) << "unknown kind in: node " << entry;
        Node* root = LayoutLoader::load(file);
        if (!is->second(Node::findByName(root, name))) {
            missing += "\n  " + entry;
        }
    }
    EXPECT_TRUE(missing.empty()) << "nodes missing or of another kind:" << missing;
    EXPECT_TRUE(mWarnings.empty()) << warnings();
}

} // namespace
