// Fuzz entry point for particle descriptors: the input is the descriptor (JSON), read
// from the scratch folder as the game reads its effects; the texture it names may be the
// atlas frame "fx/star.png" or the picture "fx/dot.png", which exist. The emitter runs and
// draws for a few frames, moved and turned as effects are. Promises, besides no crash or
// sanitizer report:
// - the emitter never holds more particles than its total, nor that more than the most
//   any emitter may have;
// - every quad it draws is finite and samples inside its texture.
#include "FuzzStage.h"
#include "engine/core/Files.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void setUp() {
    static const bool _ready = [] {
        FuzzLog::install();
        Files::getInstance().setResourceRoot(ScratchFolder::path());
        FuzzStage::scene();
        Texture* sheet = Texture::create(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
        SpriteFrameCache::getInstance().addFrame(
            "fx/star.png", SpriteFrame::create(sheet, Rect(4, 4, 12, 20), true, Vec2(1, -1),
                                               Size(24, 14), "fx/star.png"));
        return true;
    }();
    (void)_ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    TextureCache::getInstance().addTexture(
        "fx/dot.png", Texture::create(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255)));
    ScratchFolder::write("fx/fuzz.json", data, size);
    ParticleEmitter::clearCache();

    ParticleEmitter* emitter = ParticleEmitter::create("fx/fuzz.json");
    check(emitter != nullptr);
    emitter->setRandomSeed(7);
    emitter->setPosition(Vec2(360.0f, 640.0f));
    emitter->setRotation(30.0f);
    emitter->setScale(1.5f);
    const auto bounded = [emitter] {
        check(emitter->getTotalParticles() >= 0);
        check(emitter->getTotalParticles() <= ParticleEmitter::MAX_PARTICLES);
        check(emitter->getParticleCount() <= emitter->getTotalParticles());
    };
    // Retained: an emitter that removes itself when finished must still be there to check.
    emitter->retain();
    FuzzStage::show(emitter, 4, [emitter, &bounded] {
        bounded();
        emitter->setPosition(emitter->getPosition() + Vec2(7.0f, -3.0f));
    });
    emitter->stopSystem();
    bounded();
    emitter->release();
    TextureCache::getInstance().removeAllTextures();
    FuzzStage::endRun();
    return 0;
}
