// The effect layouts as built into the asset tree: each one loads without a fault, shows
// only frames of the game's atlases, has the nodes the game looks up, and is over before
// the game takes it off the screen.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/AnimationSpriteType.h"
#include "level/CandyTables.h"
#include "play/EffectNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tree the build made beside this test program (build/<preset>/assets).
std::string builtAssetTree() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running program, so the tree is found whatever
    // directory the tests are started from.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // An empty string is how a failed lookup reaches SetUp, which then skips the test.
    if (error) {
        return "";
    }
    // The first parent_path drops the program's name and the second its directory: /b/tests/prog
    // gives /b/tests, then /b, and so /b/assets.
    return (program.parent_path().parent_path() / "assets").string();
}

// Takes the second word of each manifest line whose first word is "atlas", in file order. Lines
// with fewer than two words fail the extraction and are passed over, and words after the second
// are ignored. A manifest that cannot be opened gives an empty list, which SetUp treats as a
// failure.
std::vector<std::string> manifestAtlases() {
    std::ifstream manifest(TAVRONA_TEST_DATA "/../../assets/manifest.txt");
    std::vector<std::string> atlases;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream words(line);
        std::string kind, name;
        if (words >> kind >> name && kind == "atlas") {
            atlases.push_back(name);
        }
    }
    return atlases;
}

// Points the process-wide file, frame, layout and log singletons at the built tree for one test
// and puts them back afterwards. The tests then load the real layouts through the same loaders the
// game uses.
class EffectLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string tree = builtAssetTree();
        // The file of kind 1 stands for the whole tree being built. The skip returns before any
        // singleton has been changed.
        if (tree.empty() || !fs::exists(fs::path(tree) / getEffectNodeFile(1))) {
            GTEST_SKIP() << "no effect layouts in " << tree << ": build the tavrona_assets target";
        }
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(tree);
        mAtlases = manifestAtlases();
        ASSERT_FALSE(mAtlases.empty());
        // The atlases need the new resource root to be found, and must be in the cache before a
        // layout asks for its frames by name.
        for (const std::string& atlas : mAtlases) {
            ASSERT_TRUE(SpriteFrameCache::getInstance().addAtlas(atlas)) << atlas;
        }
        // Layouts cached while another resource root was set must not be served in place of the
        // built ones.
        LayoutLoader::clearCache();
        // The sink captures this fixture, so TearDown has to put the previous sink back before the
        // fixture is destroyed.
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
                if (level >= LogLevel::Warning) {
                    mWarnings.push_back(text);
                }
            });
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        Stage::getInstance().drawFrame(1.0f / 60.0f);
        mReady = true;
    }

    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, when there is no previous root or
        // sink saved to restore.
        if (!mReady) {
            return;
        }
        // The stage lets go of its scene first, before the layouts, textures and frames its nodes
        // may show are dropped.
        Stage::getInstance().reset();
        LayoutLoader::clearCache();
        TextureCache::getInstance().removeAllTextures();
        for (const std::string& atlas : mAtlases) {
            SpriteFrameCache::getInstance().removeAtlas(atlas);
        }
        Files::getInstance().setResourceRoot(mPreviousRoot);
        setLogSink(mPreviousSink);
    }

    std::string allWarnings() const {
        std::string text;
        for (const std::string& warning : mWarnings) {
            text += warning + "\n";
        }
        return text;
    }

    // Set as the last step of SetUp.
    bool mReady = false;
    std::string mPreviousRoot;
    std::vector<std::string> mAtlases;
    LogSink mPreviousSink;
    std::vector<std::string> mWarnings;
    Scene* mScene = nullptr;
};

TEST_F(EffectLayoutTest, EveryEffectAndAnimationLoadsAndPlaysWithoutAFault) {
    std::vector<std::string> files;
    for (int kind = 1; kind < EffectNode::KIND_COUNT; ++kind) {
        // Kinds without a layout have an empty name in the table and are left out, while each
        // animation type is expected to have a file.
        if (*getEffectNodeFile(kind) != '\0') {
            files.push_back(getEffectNodeFile(kind));
        }
    }
    for (int type = 1; type < ANIMATION_SPRITE_TYPE_COUNT; ++type) {
        files.push_back(getAnimationSpriteName(type));
    }
    for (const std::string& file : files) {
        ASSERT_TRUE(Files::getInstance().isFileExist(file)) << file;
        Node* root = LayoutLoader::load(file);
        // The node tree and its timeline are loaded separately, and the timeline moves the nodes
        // only once it runs as an action on that root.
        Timeline* timeline = LayoutLoader::loadTimeline(file);
        EXPECT_GT(timeline->getDuration(), 0) << file;
        mScene->addChild(root);
        timeline->play(0, false);
        root->runAction(timeline);
        // Each draw advances 10/60 of a second. A duration of 25 draws at 0, 10 and 20, so 30
        // sixtieths pass; the "<=" makes that total exceed the duration in each case.
        for (int frame = 0; frame <= timeline->getDuration(); frame += 10) {
            Stage::getInstance().drawFrame(10.0f / 60.0f);
        }
        root->removeFromParent();
    }
    // Checked once after the loop, so one failure prints the warnings of all the layouts together.
    EXPECT_TRUE(mWarnings.empty()) << allWarnings();
}

// What the game shows each kind for: a longer animation would be cut off mid-way.
TEST_F(EffectLayoutTest, EffectsAreOverBeforeTheGameTakesThemAway) {
    // Pairs an effect kind with the longest time, in seconds, its timeline may last.
    const struct {
        int kind;
        float seconds;
    } shown[] = {
        {1, 2.0f},  {2, 2.0f},  {3, 1.0f},  {4, 1.0f},  {5, 1.0f},  {6, 1.0f},
        {7, 1.0f},  {8, 1.0f},  {9, 1.0f},  {10, 4.0f}, {12, 1.0f}, {13, 2.0f},
        {18, 2.0f}, {19, 2.0f}, {21, 3.0f}, {44, 1.0f}, {45, 2.0f},
    };
    for (const auto& s : shown) {
        Timeline* timeline = LayoutLoader::loadTimeline(getEffectNodeFile(s.kind));
        // The duration is in frames, so dividing by the frame rate gives seconds. Kind 10 may last
        // up to 4 seconds, and a timeline of exactly that length still passes.
        EXPECT_LE(timeline->getDuration() / Timeline::FRAMES_PER_SECOND, s.seconds) << s.kind;
    }
}

TEST_F(EffectLayoutTest, TheNodesTheGameLooksUpAreThere) {
    // Looks for the named group in the tree, then for an emitter called "Particle_1" directly
    // under it. A missing root, group or child, or a child of another type, gives null, so the
    // caller's expectation fails instead of the test crashing.
    const auto particleUnder = [](Node* root, const char* group) -> ParticleEmitter* {
        Node* node = root ? Node::findByName(root, group) : nullptr;
        return node ? dynamic_cast<ParticleEmitter*>(node->getChildByName("Particle_1")) : nullptr;
    };
    RefPtr<EffectNode> breakParticles = EffectNode::create(2);
    EXPECT_NE(breakParticles->getParticle(), nullptr);
    for (int kind : {3, 4}) {
        RefPtr<EffectNode> line = EffectNode::create(kind);
        EXPECT_NE(particleUnder(line->getEffectRoot(), "Node_2"), nullptr) << kind;
        EXPECT_NE(particleUnder(line->getEffectRoot(), "Node_2_0"), nullptr) << kind;
    }
    RefPtr<EffectNode> cross = EffectNode::create(6);
    for (const char* head : {"1", "2", "3", "4"}) {
        EXPECT_NE(particleUnder(cross->getEffectRoot(), head), nullptr) << head;
    }
    RefPtr<EffectNode> colourColour = EffectNode::create(10);
    Node* root = colourColour->getEffectRoot();
    // The lookups below use the root directly, without the null check in particleUnder, so the
    // test has to stop here if there is none.
    ASSERT_NE(root, nullptr);
    // This node only has to exist, whereas the next two must also be particle emitters.
    EXPECT_NE(Node::findByName(root, "explose_out"), nullptr);
    EXPECT_NE(dynamic_cast<ParticleEmitter*>(Node::findByName(root, "glow1")), nullptr);
    EXPECT_NE(dynamic_cast<ParticleEmitter*>(Node::findByName(root, "inner")), nullptr);
}

// The game gives a root "Particle_1" the piece's picture and a hundred particles for
// blockers: only the break particles may have one.
TEST_F(EffectLayoutTest, OnlyTheBreakParticlesHaveAParticleChildAtTheRoot) {
    for (int kind = 1; kind < EffectNode::KIND_COUNT; ++kind) {
        RefPtr<EffectNode> effect = EffectNode::create(kind);
        // Comparing the two conditions checks both directions: kind 2 must have the particle, and
        // each other kind must not.
        EXPECT_EQ(effect->getParticle() != nullptr, kind == 2) << kind;
    }
}

} // namespace
