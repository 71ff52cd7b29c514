/*
 * Checks how effects, animation sprites and score labels are spawned, shown, given back and
 * spawned again. A test asks the spawn manager for an object, puts it in the scene, draws frames
 * to move time on, then returns it, after which the next spawn of that kind has to hand out the
 * same object in a fresh state. The stage, caches, resource root and spawn manager are shared by
 * the whole process, so the fixture resets them around each test. Further tests pin down the
 * tables that choose an effect kind, a file or a particle picture.
 */
#include "play/SpawnManager.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/action/Actions.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "level/AnimationSpriteType.h"
#include "level/BoosterType.h"
#include "level/CandyTables.h"
#include "level/ExplosionAnimType.h"
#include "play/EffectNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The flash sprite and the particle file both use this picture, so a break effect that still shows
// it has kept its layout's own texture.
const char* const OWN_PICTURE = "fx/own.png";

// A fresh stage with a running scene over a small asset tree of its own: a plain effect
// (kind 1), the break particles (kind 2, whose emitter shows OWN_PICTURE, 60 particles),
// the exit marker animation and every particle picture. The spawn manager's pools start
// and end empty; warnings are captured.
class SpawnManagerTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The order matters: the root is switched before the caches are emptied, and the scene has run
    // for one frame before a test adds to it. A layout or texture cached under the same name by an
    // earlier test would otherwise be served instead of the files written here.
    void SetUp() override {
        mRoot = mDirectory.path();
        // The flash fades from 255 to 0 over 30 frames, so a test that draws 20 frames catches the
        // timeline in the middle of its pass.
        writeFile(getEffectNodeFile(1),
                  R"({"root": {"type": "Node", "children": [
                        {"type": "Sprite", "name": "flash", "tag": 1, "frame": "fx/own.png"}]},
                      "timeline": {"tracks": [{"tag": 1, "property": "opacity", "keys": [
                        {"frame": 0, "value": 255}, {"frame": 30, "value": 0}]}]}})");
        // With no tracks there are no keys to give the timeline a length, so it is stated
        // outright.
        writeFile(getEffectNodeFile(2),
                  R"({"root": {"type": "Node", "children": [
                        {"type": "Particle", "name": "Particle_1", "file": "fx/shards.json"}]},
                      "timeline": {"duration": 30}})");
        // At 300 a second for 0.1 s the emitter makes about 30 particles, below its limit of 60.
        // With 0.2 s of life the burst is over about 18 frames after it starts.
        writeFile("fx/shards.json", R"({"maxParticles": 60, "texture": "fx/own.png",
                                        "emissionRate": 300, "duration": 0.1, "life": 0.2})");
        // The arrow sinks 10 units in 40 frames, a quarter of a unit a frame, which lets a test
        // read the timeline's place off its height.
        writeFile("effect/efx_dropBox.csb",
                  R"({"root": {"type": "Node", "children": [
                        {"type": "Sprite", "name": "arrow", "tag": 1, "frame": "fx/own.png"}]},
                      "timeline": {"tracks": [{"tag": 1, "property": "position", "keys": [
                        {"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [0, -10]}]}]}})");
        writePng(OWN_PICTURE);
        for (int picture = 1; picture <= 13; ++picture) {
            writePng(getParticleTextureName(picture));
        }

        // Saved before the switch, as TearDown hands this root back to the shared Files object.
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
        LayoutLoader::clearCache();
        TextureCache::getInstance().removeAllTextures();

        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();
        mSpawn = SpawnManager::getInstance();
        // Effects pooled by an earlier test would upset the exact pool counts checked below.
        mSpawn->clear();
    }

    // The pools are emptied first, while the stage and caches their effects were built with are
    // still in place, and the resource root goes back last.
    void TearDown() override {
        mSpawn->clear();
        Stage::getInstance().reset();
        LayoutLoader::clearCache();
        TextureCache::getInstance().removeAllTextures();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // Frames have a fixed length, so timelines, actions and particles move by the same amount on
    // any machine. A drawn frame also drops autoreleased references, which tests rely on before
    // they check a reference count.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    void writeFile(const std::string& name, const std::string& content) {
        const fs::path path = fs::path(mRoot) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // The image is opaque white: 2 * 2 pixels of 4 bytes make the 16 bytes of 255. A failing
    // ASSERT leaves this helper only, not the SetUp that called it.
    void writePng(const std::string& name) {
        PngCodec::Image image;
        image.width = 2;
        image.height = 2;
        image.rgba.assign(16, 255);
        const fs::path path = fs::path(mRoot) / name;
        fs::create_directories(path.parent_path());
        std::string error;
        ASSERT_TRUE(PngCodec::writeFile(path.string(), image, error)) << error;
    }

    size_t warningsMentioning(const std::string& text) const {
        size_t count = 0;
        for (const std::string& warning : mLog.warnings()) {
            // The comparison adds 1 for a match and 0 otherwise, so a warning counts once however
            // often it holds the text.
            count += warning.find(text) != std::string::npos;
        }
        return count;
    }

    // Shows an effect on the scene as the board does.
    void show(EffectNode* effect) {
        mScene->addChild(effect);
        effect->showEffect();
    }

    // Takes an effect off the scene and gives it back, as the board does when its time ends.
    void giveBack(EffectNode* effect) {
        // Leaving the scene drops only the scene's reference. The caller's own keeps the effect
        // alive until returnEffect() passes it to the pool, so the caller no longer owns the
        // effect after that.
        effect->removeFromParent();
        mSpawn->returnEffect(effect);
    }

    std::string mRoot;
    std::string mPreviousRoot;
    TemporaryDirectory mDirectory{"spawn"};
    LogCapture mLog;
    Scene* mScene = nullptr;
    SpawnManager* mSpawn = nullptr;
};

TEST_F(SpawnManagerTest, OnlyKindsOneToFortySevenAreSpawned) {
    // 0 and 48 lie just outside the two ends of the range. 48 gets null here although
    // createEffect() can still build it.
    for (int kind : {-1, 0, 48, 49, 149}) {
        EXPECT_EQ(mSpawn->spawnEffect(kind), nullptr) << kind;
    }
    // 47 has no file: an effect with nothing in it, shown and given back like any other.
    EffectNode* empty = mSpawn->spawnEffect(47);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getKind(), 47);
    EXPECT_EQ(empty->getEffectRoot(), nullptr);
    show(empty);
    giveBack(empty);
    EXPECT_EQ(mSpawn->getPooledEffectCount(47), 1u);
}

TEST_F(SpawnManagerTest, AReturnedEffectComesBackStoppedAndReplaysFromItsFirstFrame) {
    EffectNode* effect = mSpawn->spawnEffect(1);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getEffectRoot(), nullptr);
    show(effect);
    // A five second move is still running when the effect goes back after 20 frames, so the count
    // of 0 below proves that the pool stopped it.
    effect->runAction(MoveBy::create(5.0f, Vec2(100, 0)));
    step(20);
    EXPECT_GT(effect->getTimeline()->getCurrentFrame(), 0);

    mSpawn->returnEffect(effect); // still on the scene: the pool takes it off
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
    // Actions are counted per node, so the layout's root has to be checked apart from the effect
    // that holds it.
    EXPECT_EQ(effect->getEffectRoot()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 1u);

    EffectNode* again = mSpawn->spawnEffect(1);
    EXPECT_EQ(again, effect);
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 0u);
    // The pool is empty now, so this spawn has to build a second effect of the same kind.
    EffectNode* other = mSpawn->spawnEffect(1);
    EXPECT_NE(other, effect) << "a second one at once is a new effect";
    show(again);
    EXPECT_EQ(again->getTimeline()->getCurrentFrame(), 0);
    EXPECT_TRUE(again->getTimeline()->isPlaying());
    EXPECT_FALSE(again->getTimeline()->isLooping());
    giveBack(again);
    mSpawn->returnEffect(other);
}

// The pools grow to the most effects shown at once and then hold each with exactly the
// one reference the board gave back: nothing is lost and nothing is kept twice. Under
// AddressSanitizer a reference miscounted either way shows as a leak or a use after free.
TEST_F(SpawnManagerTest, PoolsKeepOneReferenceEachAndClearReleasesThem) {
    // Three rounds of the same size show that the pools are reused: without reuse the counts would
    // reach 9 and 6 rather than 3 and 2.
    for (int round = 0; round < 3; ++round) {
        std::vector<EffectNode*> shown;
        for (int i = 0; i < 5; ++i) {
            // For i from 0 to 4 this gives kinds 1, 2, 1, 2, 1: three effects of the first kind
            // and two of the second.
            shown.push_back(mSpawn->spawnEffect(1 + i % 2));
            show(shown.back());
        }
        step(10);
        for (EffectNode* effect : shown) {
            giveBack(effect);
        }
        step();
    }
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 3u);
    EXPECT_EQ(mSpawn->getPooledEffectCount(2), 2u);
    EffectNode* pooled = mSpawn->spawnEffect(1);
    // Spawning takes the effect out of the pool together with the pool's reference, so the one
    // counted here is the caller's.
    EXPECT_EQ(pooled->getReferenceCount(), 1u);
    mSpawn->returnEffect(pooled);

    mSpawn->clear();
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 0u);
    EXPECT_EQ(mSpawn->getPooledEffectCount(2), 0u);
}

TEST_F(SpawnManagerTest, WhatCannotBePooledIsIgnoredWithAWarning) {
    mSpawn->returnEffect(nullptr);
    mSpawn->returnScoreLabel(nullptr);

    // Kind 48 can be created but lies above the pooled kinds. Returning it has to leave the
    // reference with the caller, which is why the test still calls release() on it below.
    EffectNode* unpooled = mSpawn->createEffect(48, true);
    ASSERT_NE(unpooled, nullptr);
    mSpawn->returnEffect(unpooled);
    // The whole range is searched, as an effect filed under a wrong kind would later be handed out
    // as that kind.
    for (int kind = 1; kind <= SpawnManager::LAST_POOLED_KIND; ++kind) {
        EXPECT_EQ(mSpawn->getPooledEffectCount(kind), 0u) << kind;
    }
    EXPECT_EQ(warningsMentioning("kind 48"), 1u);
    unpooled->release();

    EffectNode* effect = mSpawn->spawnEffect(1);
    mSpawn->returnEffect(effect);
    // A second entry for the same effect would let two callers hold one object, so the pool
    // refuses it and still counts 1.
    mSpawn->returnEffect(effect);
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 1u);
    EXPECT_EQ(warningsMentioning("twice"), 1u);
    EffectNode* first = mSpawn->spawnEffect(1);
    EffectNode* second = mSpawn->spawnEffect(1);
    EXPECT_EQ(first, effect);
    EXPECT_NE(second, effect) << "handed out once only";
    mSpawn->returnEffect(first);
    mSpawn->returnEffect(second);
}

TEST_F(SpawnManagerTest, ExplosionsMapAnimationAndPieceToTheirEffectKind) {
    // With EXPLODE_ANIM_PIECE the piece decides: CANDY_RED gives 1, TIME_BOMB_RED 12 and
    // CHAMELEON_RED nothing. The line and bomb animations have kinds of their own, so
    // EXPLODE_ANIM_LINE_V gives 4 even with PIECE_NONE, and animation 14 gives 1 for the same
    // CHAMELEON_RED that got nothing before.
    const struct {
        int anim;
        CandyAndTargetID piece;
        int kind; // 0: no effect
    } cases[] = {
        {EXPLODE_ANIM_PIECE, CANDY_RED, 1},
        {EXPLODE_ANIM_PIECE, CANDY_ORANGE, 1},
        {EXPLODE_ANIM_PIECE, TIME_BOMB_RED, 12},
        {EXPLODE_ANIM_PIECE, NORMAL_POT, 1},
        {EXPLODE_ANIM_PIECE, BUBBLE, 1},
        {EXPLODE_ANIM_PIECE, FROZEN_2, 1},
        {EXPLODE_ANIM_PIECE, METAL_BLOCK, 1},
        {EXPLODE_ANIM_PIECE, CHAMELEON_RED, 0},
        {EXPLODE_ANIM_PIECE, NORMAL_BLOCK_3, 0},
        {EXPLODE_ANIM_PIECE, LINE_H, 0},
        {EXPLODE_ANIM_PIECE, 500, 0},
        {EXPLODE_ANIM_NONE, CANDY_RED, 0},
        {EXPLODE_ANIM_LINE_H, CANDY_RED, 3},
        {EXPLODE_ANIM_LINE_V, PIECE_NONE, 4},
        {EXPLODE_ANIM_BOMB, CANDY_RED, 5},
        {EXPLODE_ANIM_LINE_LINE, CANDY_RED, 6},
        {EXPLODE_ANIM_BOMB_BOMB, CANDY_RED, 9},
        {EXPLODE_ANIM_BOMB_LINE_H, CANDY_RED, 7},
        {EXPLODE_ANIM_BOMB_LINE_V, CANDY_RED, 8},
        {14, CHAMELEON_RED, 1},
        {17, CANDY_RED, 1},
        {19, CANDY_RED, 1},
        {EXPLODE_ANIM_COLOR_COLOR, CANDY_RED, 10},
        {EXPLODE_ANIM_HINT, CANDY_RED, 19},
        {2, CANDY_RED, 0},
        {6, CANDY_RED, 0},
        {13, CANDY_RED, 0},
        {20, CANDY_RED, 0},
        {-1, CANDY_RED, 0},
    };
    for (const auto& c : cases) {
        EffectNode* effect = mSpawn->spawnCandyExplosionEffect(c.anim, c.piece);
        if (c.kind == 0) {
            EXPECT_EQ(effect, nullptr) << c.anim << " " << c.piece;
            continue;
        }
        ASSERT_NE(effect, nullptr) << c.anim << " " << c.piece;
        EXPECT_EQ(effect->getKind(), c.kind) << c.anim << " " << c.piece;
        // Giving the effect back lets later rows of the same kind reuse it, so their kind is
        // checked on a used effect too.
        mSpawn->returnEffect(effect);
    }
    // The boosters from hammer to colour share one effect, kind 45. The loop counts on their
    // numbers following one another.
    for (int booster = BOOSTER_HAMMER; booster <= BOOSTER_COLOR; ++booster) {
        EffectNode* effect = mSpawn->spawnBoosterUseEffect(booster);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getKind(), 45);
        mSpawn->returnEffect(effect);
    }
}

TEST_F(SpawnManagerTest, CombinationEffectsAreNewLoopingAndTheCallersOwn) {
    EXPECT_EQ(mSpawn->spawnFiveExplosionEffect(0), nullptr);
    EffectNode* effect = mSpawn->spawnFiveExplosionEffect(1);
    // Puts an effect of kind 1 in the pool between the two calls. If the second call drew from the
    // pool, the count checked below would be 0 and not 1.
    mSpawn->returnEffect(mSpawn->spawnEffect(1));
    EffectNode* second = mSpawn->spawnFiveExplosionEffect(1);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(second, effect);
    EXPECT_EQ(mSpawn->getPooledEffectCount(1), 1u) << "the pooled one stays in its pool";
    step(); // the autoreleased references go
    EXPECT_EQ(effect->getReferenceCount(), 1u);

    show(effect);
    EXPECT_TRUE(effect->isLoop());
    EXPECT_TRUE(effect->getTimeline()->isLooping());
    effect->removeFromParent();
    // These effects do not go back to a pool: the caller drops its own reference, the last one
    // left once the effect is off the scene.
    effect->release();
    second->release();
}

TEST_F(SpawnManagerTest, BreakParticlesTakeThePiecesPictureAndCount) {
    // Picture and particle limit are chosen separately. The candy, time bomb and chameleon rows
    // keep the layout's 60 and the others raise it to 100; TOY does so while it keeps the layout's
    // picture.
    const struct {
        CandyAndTargetID piece;
        const char* picture; // null: the layout's own
        int total;
    } cases[] = {
        {CANDY_RED, "images/particlePieces/mission-block_2.png", 60},
        {CANDY_BLUE, "images/particlePieces/mission-block_1.png", 60},
        {CANDY_GREEN, "images/particlePieces/mission-block_0.png", 60},
        {TIME_BOMB_BLUE, nullptr, 60},
        {CHAMELEON_ORANGE, nullptr, 60},
        {NORMAL_POT, "images/particlePieces/pot_Break_01.png", 100},
        {BUBBLE, "images/particlePieces/PPar_Bubble_Break.png", 100},
        {NORMAL_BLOCK_3, "images/particlePieces/box_nomal_splinter_02.png", 100},
        {FROZEN_1, "images/particlePieces/ice_oven.png", 100},
        {PEARL_2, "images/particlePieces/ice_oven.png", 100},
        {WIRED_2, "images/particlePieces/wired.png", 100},
        {LETTER_1, "images/particlePieces/letter1.png", 100},
        {CROWN_2, "images/particlePieces/crown.png", 100},
        {TOY, nullptr, 100},
        {PIECE_NONE, nullptr, 100},
    };
    for (const auto& c : cases) {
        // A new effect for each row, made past the pool, so no picture or limit is left over from
        // the row before. Made with false, it is not released here, unlike the kind 48 effect made
        // with true.
        EffectNode* effect = mSpawn->createEffect(2, false);
        ParticleEmitter* particles = effect->getParticle();
        ASSERT_NE(particles, nullptr);
        // The piece has to be known before the show, because texture and limit are checked
        // straight after it with no frame drawn in between.
        effect->setPieceId(c.piece);
        show(effect);
        ASSERT_NE(particles->getTexture(), nullptr) << c.piece;
        EXPECT_EQ(particles->getTexture()->getName(), c.picture ? c.picture : OWN_PICTURE)
            << c.piece;
        EXPECT_EQ(particles->getTotalParticles(), c.total) << c.piece;
        effect->removeFromParent();
    }
}

TEST_F(SpawnManagerTest, BreakParticlesWaitForTheShowAndBurstAgainOnReuse) {
    EffectNode* effect = mSpawn->spawnEffect(2);
    // In the scene but not yet shown: at 300 a second, five frames would be time enough for 25
    // particles.
    mScene->addChild(effect);
    step(5);
    EXPECT_EQ(effect->getParticle()->getParticleCount(), 0) << "nothing before the show";

    effect->setPieceId(CANDY_RED);
    effect->showEffect();
    step(2);
    EXPECT_GT(effect->getParticle()->getParticleCount(), 0);
    // With the two frames before, this makes 42 frames or 0.7 s, well past the 0.3 s that emission
    // and the last particle's life take together.
    step(40);
    EXPECT_TRUE(effect->getParticle()->isFinished());
    giveBack(effect);

    EffectNode* again = mSpawn->spawnEffect(2);
    ASSERT_EQ(again, effect);
    // Another piece than the first time, so a picture left over from CANDY_RED would be noticed.
    again->setPieceId(BUBBLE);
    show(again);
    step(2);
    EXPECT_GT(again->getParticle()->getParticleCount(), 0);
    EXPECT_EQ(again->getParticle()->getTexture()->getName(),
              "images/particlePieces/PPar_Bubble_Break.png");
    giveBack(again);
}

TEST_F(SpawnManagerTest, AnEffectMadeUnwatchedLoadsItsLayoutWhenFirstShownInSight) {
    // The level bot draws nothing: its effects load no layout and shed no particles, and
    // one such effect reused once someone watches looks as any other.
    Stage::getInstance().setDrawingEnabled(false);
    EffectNode* effect = mSpawn->spawnEffect(2);
    EXPECT_EQ(effect->getEffectRoot(), nullptr);
    effect->setPieceId(CANDY_RED);
    show(effect);
    EXPECT_EQ(effect->getEffectRoot(), nullptr);
    EXPECT_EQ(effect->getParticle(), nullptr);
    // The bare effect goes into the same pool as a full one, so the next spawn of kind 2 hands it
    // out.
    giveBack(effect);

    Stage::getInstance().setDrawingEnabled(true);
    EffectNode* again = mSpawn->spawnEffect(2);
    ASSERT_EQ(again, effect);
    // There is still no emitter at this point: the effect has to remember the piece and apply it
    // once the show has loaded the layout.
    again->setPieceId(BUBBLE);
    show(again);
    ASSERT_NE(again->getEffectRoot(), nullptr);
    ASSERT_NE(again->getParticle(), nullptr);
    step(2);
    EXPECT_GT(again->getParticle()->getParticleCount(), 0);
    EXPECT_EQ(again->getParticle()->getTexture()->getName(),
              "images/particlePieces/PPar_Bubble_Break.png");
    EXPECT_TRUE(again->getTimeline()->isPlaying());
    giveBack(again);
}

TEST_F(SpawnManagerTest, AnimationSpritesLoopTheirLayoutFromTheStart) {
    for (int type : {-1, 0, 9, 100}) {
        EXPECT_EQ(mSpawn->createAnimationSprite(type), nullptr) << type;
    }
    Node* marker = mSpawn->createAnimationSprite(ANIM_DROP_BOX);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(Node::findByName(marker, "arrow"), nullptr);
    mScene->addChild(marker);
    // A pass lasts 40 frames, so 50 frames end 10 frames into the second one, where the arrow is
    // at 10 / 40 of -10, or -2.5. The tolerance of 0.6 allows a little over two frames either way.
    step(50);
    // The marker needs no showEffect() call: its looping timeline is the one action running on it.
    ASSERT_EQ(marker->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(Node::findByName(marker, "arrow")->getPositionY(), -2.5f, 0.6f)
        << "10 frames into its second pass";
}

TEST_F(SpawnManagerTest, ARecycledScoreLabelShowsTheNewNumberAtFullOpacity) {
    BitmapLabel* label = mSpawn->spawnScoreLabel(120);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "120");
    EXPECT_EQ(label->getFontName(), "Font/fnt_commen.fnt");
    EXPECT_FLOAT_EQ(label->getScale(), 0.33f);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);

    mScene->addChild(label);
    // After 10 frames of a 30 frame fade the label has lost about a third of its opacity and is
    // still fading. Both have to be undone on the way through the pool, or the next number would
    // start pale and go on fading.
    label->runAction(FadeOut::create(0.5f));
    step(10);
    mSpawn->returnScoreLabel(label);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    // Two entries for one label would let two scores share it, so the second return only adds a
    // warning.
    mSpawn->returnScoreLabel(label);
    EXPECT_EQ(mSpawn->getPooledScoreLabelCount(), 1u);
    EXPECT_EQ(warningsMentioning("twice"), 1u);

    BitmapLabel* again = mSpawn->spawnScoreLabel(-45);
    EXPECT_EQ(again, label);
    EXPECT_EQ(again->getString(), "-45");
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(mSpawn->getPooledScoreLabelCount(), 0u);
    step();
    EXPECT_EQ(again->getReferenceCount(), 1u);
    mSpawn->returnScoreLabel(again);
}

TEST_F(SpawnManagerTest, ColourGroupsOfTheEffectTableFollowTheColourOrder) {
    const char* const words[] = {"red", "yellow", "blue", "green", "purple", "orange"};
    // The colours take six kinds in a row in each group, red first: c = 1 stands for kinds 13, 25,
    // 31 and 37, and c = 6 for 18, 30, 36 and 42.
    for (int c = 1; c <= 6; ++c) {
        const std::string word = words[c - 1];
        EXPECT_EQ(getEffectNodeFile(12 + c), "effect/chameleon_changing_" + word + ".csb");
        EXPECT_EQ(getEffectNodeFile(24 + c), "effect/eff_rubic_lightening_" + word + ".csb");
        EXPECT_EQ(getEffectNodeFile(30 + c), "effect/efx_die_rubic_" + word + "_bombing.csb");
        EXPECT_EQ(getEffectNodeFile(36 + c), "effect/efx_die_rubic_" + word + "_explosing.csb");
    }
    // Gaps in the table and numbers outside it have no file. 47 is one of the gaps, though
    // spawnEffect() still makes an effect for it.
    for (int kind : {0, 23, 24, 46, 47, 48, -1, 49}) {
        EXPECT_STREQ(getEffectNodeFile(kind), "") << kind;
    }
}

} // namespace
