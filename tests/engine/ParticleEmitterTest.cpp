/*
 * Runs particle emitters through headless frames and checks what they draw, count and log. The
 * fixture points the resource root at a temporary directory, so a test writes its own JSON
 * descriptors there, creates an emitter from one (or from a ParticleConfig in code), puts it in a
 * scene and advances frames. Results are read back from the renderer's commands, from the
 * emitter's particle count and from the captured warnings. The descriptor cache, the sprite frame
 * cache, the resource root and the random generator are shared across the process, so the fixture
 * or the test must set or clear them. The worked numbers below rest on 60 frames to a second.
 */
#include "engine/scene/ParticleEmitter.h"

#include "LogCapture.h"
#include "StageFixture.h"
#include "TemporaryDirectory.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every random spread on, so that a fault in determinism shows in the vertices.
const char* const kSparkle = R"({
    "maxParticles": 60, "emissionRate": 40, "duration": -1,
    "life": 0.8, "lifeVariance": 0.3, "speed": 120, "speedVariance": 40,
    "angle": 90, "angleVariance": 60, "gravity": [0, -200], "positionVariance": [10, 4],
    "startColor": [1, 0.8, 0.2, 1], "startColorVariance": [0, 0.2, 0.2, 0],
    "endColor": [1, 0, 0, 0], "startSize": 24, "startSizeVariance": 8, "endSize": 4,
    "startRotation": 0, "startRotationVariance": 180,
    "rotationPerSecond": 90, "rotationPerSecondVariance": 45,
    "positionType": "free", "blend": "additive"
})";

// One drawn quad, reduced to what the comparisons need. Equality asks for the same colour and the
// same four corners in the same order, so comparing two vectors of these also compares the drawing
// order.
struct Vertex {
    Vec2 corners[4];
    Color4F color;
    bool operator==(const Vertex& o) const {
        for (int i = 0; i < 4; ++i) {
            if (corners[i] != o.corners[i]) {
                return false;
            }
        }
        return color == o.color;
    }
};

class ParticleEmitterTest : public StageFixture {
protected:
    // The old root is read before it is replaced, so that TearDown can put it back. The directory
    // and its descriptor are in place before the base fixture starts the stage.
    void SetUp() override {
        mRoot = mDirectory.path();
        fs::create_directories(mRoot + "/particles");
        write("particles/sparkle.json", kSparkle);
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
        StageFixture::SetUp();
    }

    // The stage goes first, while the caches and the root are still as the test left them.
    // Clearing the caches keeps tests independent: a leftover "fx/star.png" frame, for one, would
    // break the test that expects the soft dot before that frame exists.
    void TearDown() override {
        StageFixture::TearDown();
        ParticleEmitter::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // Replaces a file of the same name. The stream is a temporary, so the text is flushed and the
    // file closed by the end of the statement, before an emitter can read it. The folder must
    // already exist; SetUp makes only "particles".
    void write(const std::string& name, const std::string& text) {
        std::ofstream(mRoot + "/" + name, std::ios::binary) << text;
    }

    // The particle quads of the last frame, in drawing order.
    static std::vector<Vertex> vertices() {
        std::vector<Vertex> out;
        for (const RenderCommand& c : Stage::getInstance().getRenderer().getCommands()) {
            // Any textured quad counts, whoever drew it, so a test that takes the size of this
            // list as a particle count must have nothing but emitters in its scene.
            if (c.type == RenderCommandType::TexturedQuad) {
                Vertex v;
                std::copy(c.corners, c.corners + 4, v.corners);
                v.color = c.color;
                out.push_back(v);
            }
        }
        return out;
    }

    // Sets only the count, rate and life and takes away the spread of angles; the other fields
    // keep the defaults of ParticleConfig. Tests then switch on just the variance they are about.
    static ParticleConfig steady(int maxParticles, float rate, float life) {
        ParticleConfig c;
        c.maxParticles = maxParticles;
        c.emissionRate = rate;
        c.life = life;
        c.angleVariance = 0.0f;
        return c;
    }

    std::string mRoot;
    std::string mPreviousRoot;
    TemporaryDirectory mDirectory{"particles"};
    LogCapture mLog;
};

TEST_F(ParticleEmitterTest, TwoHeadlessRunsGiveTheSameVertices) {
    auto run = []() {
        Stage::getInstance().reset();
        Random::getInstance().seed(Random::DEFAULT_SEED); // as in a fresh process
        HeadlessHost host;
        Scene* scene = Scene::create();
        ParticleEmitter* emitter = ParticleEmitter::create("particles/sparkle.json");
        emitter->setPosition(360.0f, 400.0f);
        scene->addChild(emitter);
        Stage::getInstance().runWithScene(scene);
        // In 120 frames, or 2 s, emission settles at about 40 per second × 0.8 s of life = 32
        // particles. That is under the cap of 60 and well over the 20 asked for below.
        host.runFrames(90);
        emitter->setPosition(200.0f, 300.0f); // free particles must not follow
        host.runFrames(30);
        return vertices();
    };
    const std::vector<Vertex> first = run();
    const std::vector<Vertex> second = run(); // its descriptor comes from the cache
    // Stops the test here if too little was drawn, since the lines below index the first two
    // quads. It also keeps two empty runs from passing as equal.
    ASSERT_GT(first.size(), 20u);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first[0] == first[1]) << "particles should differ from one another";
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(ParticleEmitterTest, UnseenParticlesAreBornOnTimeAndLiveTheirMeanLife) {
    // One emitter a run, undrawn (as the level bot plays) for its first `unseenFrames`
    // frames: its count each frame, the frame it removed itself and frame 55's quads.
    struct Run {
        std::vector<int> counts;
        int removedAt = -1;
        std::vector<Vertex> last;
    };
    auto run = [](const ParticleConfig& config, int unseenFrames) {
        Stage::getInstance().reset();
        HeadlessHost host;
        Scene* scene = Scene::create();
        ParticleEmitter* emitter = ParticleEmitter::createWithConfig(config);
        // With autoRemove the emitter leaves its scene during the loop, yet its count and parent
        // are read on every later frame. This reference keeps it alive until the run ends.
        RefPtr<ParticleEmitter> keep(emitter);
        emitter->setPosition(360.0f, 400.0f);
        scene->addChild(emitter);
        Stage::getInstance().runWithScene(scene);
        Run result;
        for (int frame = 0; frame < 120; ++frame) {
            // Set before each frame runs, so the frame numbered `unseenFrames` is the first one
            // drawn. With 200 unseen frames, more than the 120 of the loop, nothing is drawn in
            // the whole run.
            Stage::getInstance().setDrawingEnabled(frame >= unseenFrames);
            host.runFrames(1);
            result.counts.push_back(emitter->getParticleCount());
            // Only the first frame without a parent is recorded; -1 means that the emitter stayed
            // in the scene throughout.
            if (result.removedAt < 0 && !emitter->getParent()) {
                result.removedAt = frame;
            }
            if (frame == 55) {
                result.last = vertices();
            }
        }
        return result;
    };

    // Without a spread of lives, unseen or drawn makes no difference to the clock.
    ParticleConfig steadyLife = steady(100, 30.0f, 0.5f);
    steadyLife.duration = 1.0f;
    steadyLife.autoRemove = true;
    const Run drawn = run(steadyLife, 0);
    const Run unseen = run(steadyLife, 200);
    EXPECT_EQ(unseen.counts, drawn.counts);
    // Emission lasts 1 s, or 60 frames, and the last particles live 0.5 s more, so removal falls
    // after frame 60 and inside the 120 frames. This check also rules out -1, so the equality
    // below cannot pass with neither emitter removed.
    EXPECT_GT(drawn.removedAt, 60);
    EXPECT_EQ(unseen.removedAt, drawn.removedAt);

    // With one: born on the same frames, and each lives exactly the mean life unseen.
    ParticleConfig spread = steadyLife;
    spread.lifeVariance = 0.25f;
    const Run drawnSpread = run(spread, 0);
    const Run unseenSpread = run(spread, 200);
    // The shortest life is 0.5 - 0.25 = 0.25 s, or 15 frames. Up to there the counts show births
    // alone, which must not depend on drawing.
    for (int frame = 0; frame < 15; ++frame) { // no particle can die before 0.25 s
        EXPECT_EQ(unseenSpread.counts[frame], drawnSpread.counts[frame]) << frame;
    }
    // Unseen, the spread has no effect: the counts match those of the config whose lives are all
    // 0.5 s, frame by frame and through to the end.
    EXPECT_EQ(unseenSpread.counts, unseen.counts);

    // Watched again, it draws what it emits from then on.
    const Run watchedLater = run(spread, 50);
    ASSERT_FALSE(watchedLater.last.empty());
    const Vertex& quad = watchedLater.last.back();
    EXPECT_NE(quad.corners[0], quad.corners[3]) << "a particle born in sight has a size";
}

TEST_F(ParticleEmitterTest, EmitsAtItsRateUpToTheTotal) {
    // A life of 100 s means that no particle dies during the test. After 60 frames the slow
    // emitter has 30 per second × 1 s = 30, while the other, at 1000 per second, has stopped at
    // its cap of 10; together they draw 40 quads.
    ParticleEmitter* slow = ParticleEmitter::createWithConfig(steady(100, 30.0f, 100.0f));
    ParticleEmitter* capped = ParticleEmitter::createWithConfig(steady(10, 1000.0f, 100.0f));
    mScene->addChild(slow);
    mScene->addChild(capped);
    step(60);
    EXPECT_EQ(slow->getParticleCount(), 30);
    EXPECT_EQ(capped->getParticleCount(), 10);
    EXPECT_EQ(vertices().size(), 40u);

    // Lowering the total drops the surplus at once, without waiting for a frame, and the next step
    // must not refill it. The slow emitter may gain a particle in that step, so its count is read
    // afresh for the sum.
    capped->setTotalParticles(4);
    EXPECT_EQ(capped->getParticleCount(), 4);
    step();
    EXPECT_EQ(capped->getParticleCount(), 4);
    EXPECT_EQ(vertices().size(), static_cast<size_t>(slow->getParticleCount()) + 4u);
}

TEST_F(ParticleEmitterTest, FreeParticlesStayRelativeOnesFollow) {
    for (const ParticlePositionType type :
         {ParticlePositionType::Free, ParticlePositionType::Relative}) {
        SCOPED_TRACE(type == ParticlePositionType::Free ? "free" : "relative");
        ParticleConfig config = steady(50, 20.0f, 5.0f);
        config.speedVariance = 30.0f;
        config.angleVariance = 90.0f;
        config.positionType = type;
        ParticleEmitter* still = ParticleEmitter::createWithConfig(config);
        ParticleEmitter* moved = ParticleEmitter::createWithConfig(config);
        // The same seed gives both emitters the same births, which lets their quads be compared
        // index by index. The life of 5 s outlasts the 31 frames that each of them runs.
        still->setRandomSeed(7);
        moved->setRandomSeed(7);
        still->setPosition(100.0f, 100.0f);
        moved->setPosition(100.0f, 100.0f);
        // Held by RefPtr because the layers are taken out of the scene and one is put back;
        // without the references a layer and its emitter could be destroyed in between.
        RefPtr<Node> stillLayer = Node::create();
        RefPtr<Node> movedLayer = Node::create();
        stillLayer->addChild(still);
        movedLayer->addChild(moved);
        // Only the moved one draws, one at a time, so the quads are told apart.
        mScene->addChild(stillLayer.get());
        step(30);
        const int born = still->getParticleCount();
        ASSERT_GT(born, 5);
        mScene->removeChild(stillLayer.get(), false);

        mScene->addChild(movedLayer.get());
        step(30);
        // The move comes after 30 frames and one more frame draws it. The still emitter also gets
        // its 31st frame below, so both sets of quads have the same age and differ only by the
        // move.
        moved->setPosition(300.0f, 150.0f);
        step();
        const std::vector<Vertex> after = vertices();
        mScene->removeChild(movedLayer.get(), false);
        mScene->addChild(stillLayer.get());
        step();
        const std::vector<Vertex> reference = vertices();
        mScene->removeChild(stillLayer.get(), false);

        ASSERT_EQ(after.size(), reference.size());
        const Vec2 shift(200.0f, 50.0f);
        // Only particles born before the move are compared. One born in the 31st frame starts from
        // the new position even when free, so it would not match the reference.
        for (int i = 0; i < born; ++i) {
            for (int k = 0; k < 4; ++k) {
                const Vec2 expected = type == ParticlePositionType::Free
                                          ? reference[i].corners[k]
                                          : reference[i].corners[k] + shift;
                EXPECT_NEAR(after[i].corners[k].x, expected.x, 1e-3) << i;
                EXPECT_NEAR(after[i].corners[k].y, expected.y, 1e-3) << i;
            }
        }
    }
}

TEST_F(ParticleEmitterTest, PauseFreezesItAndResumeGoesOn) {
    ParticleEmitter* emitter = ParticleEmitter::createWithConfig(steady(100, 30.0f, 5.0f));
    mScene->addChild(emitter);
    step(20);
    emitter->pause();
    // The reference is drawn after pause() took effect, and 20 further frames must repeat it
    // exactly. After resume(), two frames at 30 per second bring one more particle, and none has
    // reached its 5 s yet, so the number of quads must grow.
    step();
    const std::vector<Vertex> paused = vertices();
    step(20);
    EXPECT_TRUE(vertices() == paused);
    emitter->resume();
    step(2);
    EXPECT_FALSE(vertices() == paused);
    EXPECT_GT(vertices().size(), paused.size());
}

TEST_F(ParticleEmitterTest, FiniteDurationEndsAndRemovesItself) {
    ParticleConfig config = steady(100, 20.0f, 0.25f);
    config.duration = 0.5f;
    config.autoRemove = true;
    ParticleEmitter* emitter = ParticleEmitter::createWithConfig(config);
    RefPtr<ParticleEmitter> keep(emitter);
    mScene->addChild(emitter);
    // Emission ends after 0.5 s, or 30 frames. At frame 31 the emitter is inactive, but particles
    // younger than 0.25 s remain and hold it in the scene. The last die within 15 more frames, so
    // by frame 47 it has finished and removed itself.
    step(31);
    EXPECT_FALSE(emitter->isActive());
    EXPECT_GT(emitter->getParticleCount(), 0);
    EXPECT_EQ(emitter->getParent(), mScene);
    step(16);
    EXPECT_TRUE(emitter->isFinished());
    EXPECT_EQ(emitter->getParent(), nullptr);
    EXPECT_TRUE(vertices().empty());

    // A finished emitter can be started again, even though it no longer has a parent.
    emitter->resetSystem();
    EXPECT_TRUE(emitter->isActive());
}

TEST_F(ParticleEmitterTest, FrameTextureAndAdditiveBlendFromTheDescriptor) {
    Texture* texture = Texture::create(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(16, 0, 16, 32), false, Vec2(),
                                             Size(16, 32), "fx/star.png");
    SpriteFrameCache::getInstance().addFrame("fx/star.png", frame);
    write("particles/star.json",
          R"({"maxParticles": 3, "emissionRate": 600, "texture": "fx/star.png",
              "blend": "additive", "angleVariance": 0, "startSize": 10})");
    ParticleEmitter* emitter = ParticleEmitter::create("particles/star.json");
    mScene->addChild(emitter);
    // At 600 per second one frame is due 10 particles, and the cap leaves 3, so a single step
    // gives the three commands expected below.
    step();
    const std::vector<RenderCommand>& commands = Stage::getInstance().getRenderer().getCommands();
    ASSERT_EQ(commands.size(), 3u);
    Vec2 uvs[4];
    frame->getCornerUvs(uvs);
    for (const RenderCommand& c : commands) {
        EXPECT_EQ(c.texture, &texture->getImage());
        EXPECT_EQ(c.blend, BlendMode::Additive);
        EXPECT_EQ(c.uvs[0], uvs[0]);
        EXPECT_EQ(c.uvs[3], uvs[3]);
        // The quad keeps the frame's shape: 10 wide, 20 tall.
        EXPECT_NEAR(c.corners[1].x - c.corners[0].x, 10.0f, 1e-4);
        // startSize gives the width; the height follows from the 16 × 32 frame: 10 × 32 / 16 = 20.
        EXPECT_NEAR(c.corners[2].y - c.corners[0].y, 20.0f, 1e-4);
    }
    EXPECT_EQ(Renderer::countBatches(commands), 1u);
}

TEST_F(ParticleEmitterTest, BadDescriptorsGiveAnEmptyEmitterAndAWarning) {
    write("particles/notjson.json", "{ \"maxParticles\": 10,");
    write("particles/array.json", "[1, 2, 3]");
    struct Case {
        const char* name;
        const char* fault;
    };
    // The second file breaks off in the middle of an object; the third is valid JSON whose top
    // level is an array.
    const Case cases[] = {
        {"particles/missing.json", "no such"},
        {"particles/notjson.json", "not JSON"},
        {"particles/array.json", "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLog.clear();
        ParticleEmitter* emitter = ParticleEmitter::create(c.name);
        ASSERT_NE(emitter, nullptr);
        mScene->addChild(emitter);
        step(10);
        EXPECT_EQ(emitter->getParticleCount(), 0);
        // Exactly one warning for ten frames of an empty emitter: the fault is reported on
        // creation, not again on each update. It must name both the file and the fault.
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find(c.name), std::string::npos) << mLog.warnings()[0];
        EXPECT_NE(mLog.warnings()[0].find(c.fault), std::string::npos) << mLog.warnings()[0];
        emitter->removeFromParent();
    }

    // A bad value keeps its default, named in the warning; unknown keys are listed.
    write("particles/typo.json", R"({"maxParticles": "lots", "lifeSpan": 2, "life": 0.5})");
    mLog.clear();
    ParticleEmitter* emitter = ParticleEmitter::create("particles/typo.json");
    // Compared with a default-built config instead of a number, so the test still holds if the
    // default changes. The valid "life" is taken although two other keys are faulty.
    EXPECT_EQ(emitter->getTotalParticles(), ParticleConfig().maxParticles);
    EXPECT_EQ(emitter->getLife(), 0.5f);
    ASSERT_EQ(mLog.warnings().size(), 2u);
    EXPECT_NE(mLog.warnings()[0].find("maxParticles"), std::string::npos);
    EXPECT_NE(mLog.warnings()[1].find("lifeSpan"), std::string::npos);
}

TEST_F(ParticleEmitterTest, ADescriptorIsReadOnceUntilTheCacheIsCleared) {
    write("particles/burst.json", R"({"maxParticles": 7})");
    EXPECT_EQ(ParticleEmitter::create("particles/burst.json")->getTotalParticles(), 7);
    write("particles/burst.json", R"({"maxParticles": 9})");
    // The file now says 9, but the descriptor read the first time is still used.
    EXPECT_EQ(ParticleEmitter::create("particles/burst.json")->getTotalParticles(), 7);

    // Another resource root with the same name is another file.
    TemporaryDirectory other{"particles-other"};
    fs::create_directories(other.path() + "/particles");
    std::ofstream(other.path() + "/particles/burst.json") << R"({"maxParticles": 3})";
    Files::getInstance().setResourceRoot(other.path());
    EXPECT_EQ(ParticleEmitter::create("particles/burst.json")->getTotalParticles(), 3);
    Files::getInstance().setResourceRoot(mRoot);
    // The first root's entry outlived the change of root, so its 7 comes back although the file
    // there says 9. Only clearCache() brings the 9 in.
    EXPECT_EQ(ParticleEmitter::create("particles/burst.json")->getTotalParticles(), 7);

    ParticleEmitter::clearCache();
    EXPECT_EQ(ParticleEmitter::create("particles/burst.json")->getTotalParticles(), 9);
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(ParticleEmitterTest, ABrokenDescriptorWarnsOnceAndEveryEmitterFromItStaysEmpty) {
    write("particles/broken.json", "{ \"maxParticles\": ");
    // The failure is cached like a good descriptor: the second and third emitters are built from
    // it without another read, hence one warning for three emitters.
    for (int i = 0; i < 3; ++i) {
        ParticleEmitter* emitter = ParticleEmitter::create("particles/broken.json");
        EXPECT_EQ(emitter->getTotalParticles(), 0);
        EXPECT_FALSE(emitter->isActive());
    }
    EXPECT_EQ(mLog.warnings().size(), 1u);

    // A mended file is read again once the cache is cleared.
    write("particles/broken.json", R"({"maxParticles": 5})");
    ParticleEmitter::clearCache();
    EXPECT_EQ(ParticleEmitter::create("particles/broken.json")->getTotalParticles(), 5);
    EXPECT_EQ(mLog.warnings().size(), 1u);
}

TEST_F(ParticleEmitterTest, TheNamedTextureIsLookedUpForEachEmitter) {
    write("particles/star.json", R"({"texture": "fx/star.png"})");
    EXPECT_EQ(ParticleEmitter::create("particles/star.json")->getTexture()->getWidth(), 32)
        << "no such frame or file yet: the soft dot";
    // The texture is 64 wide and the soft dot 32, so the two cannot be confused. The second
    // emitter comes from the cached descriptor and still finds the new frame, so the cache must
    // hold the name and not the texture it led to.
    Texture* texture = Texture::create(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    SpriteFrameCache::getInstance().addFrame(
        "fx/star.png", SpriteFrame::create(texture, Rect(16, 0, 16, 32), false, Vec2(),
                                           Size(16, 32), "fx/star.png"));
    EXPECT_EQ(ParticleEmitter::create("particles/star.json")->getTexture(), texture);
}

} // namespace
