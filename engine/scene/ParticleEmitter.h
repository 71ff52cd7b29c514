// ParticleEmitter: sparks, stars and smoke: many small textured quads born at the emitter,
// moving under speed and gravity, changing colour, size and turn over their life.
//
// Decisions a reader must know:
// - Deterministic: every emitter draws its random numbers from its own Random, seeded
//   from the engine's Random when the emitter is made. Runs that make the same emitters
//   in the same order (the headless host's) therefore give the same particles, vertex
//   for vertex, and one emitter's draws never shift another's. setRandomSeed pins it.
// - The emitter is a node and moves its particles in update(), scheduled when it enters
//   the scene: pausing the node (or its scene leaving) freezes it.
// - Position types: Free particles live in world space (design points) from their birth,
//   so they stay where they were emitted when the emitter moves; Relative particles live
//   in the emitter's space and follow it (and its scale and turn). Free particles are
//   sized and moved in design points, unscaled by the emitter's transform.
// - One update: existing particles age and move, then new ones are born at the emission
//   rate (never more alive than maxParticles), so a new particle is drawn where it was
//   born. After `duration` seconds (-1: never) no more are born; when the last one dies
//   the emitter is finished and, if it should, removes itself from its parent; otherwise
//   it stops being updated until resetSystem starts it again.
// - Drawing: one quad per particle, in the texture (an atlas frame, a PNG, or a built-in
//   soft dot when none is named), alpha or additive blending. All the particles of one
//   emitter are one draw call.
// - Unseen: while the stage draws nothing (Stage::setDrawingEnabled(false), the level
//   bot), particles are born on the same frames as when drawn but draw no random number
//   and live exactly the configured life (its mean), and they only age: nobody pays for
//   their flight, colours, sizes or the generator itself, which an emitter makes on its
//   first draw. So the count and the end of an unseen emitter may differ from a drawn
//   one's by the life's variance; the game reads neither. A particle aged unseen has size
//   0, so drawing turned on again shows no stale spark.
//
// Descriptor file (JSON; every key optional; angles in degrees; colours 0..1):
//   {
//     "maxParticles": 100,            total particles alive at once (0..MAX_PARTICLES)
//     "texture": "images/fx/star.png", a frame name of a loaded atlas, else a PNG name
//     "emissionRate": 50,             per second; absent: maxParticles / life
//     "duration": -1,                 seconds of emission; -1 for ever
//     "life": 1, "lifeVariance": 0,   seconds
//     "speed": 100, "speedVariance": 0,           points per second
//     "angle": 90, "angleVariance": 180,          direction, counter-clockwise from +x
//     "gravity": [0, 0],                          points per second², y up
//     "positionVariance": [0, 0],                 half-extent of the birth area
//     "startColor": [1, 1, 1, 1], "startColorVariance": [0, 0, 0, 0],
//     "endColor": [1, 1, 1, 0], "endColorVariance": [0, 0, 0, 0],
//     "startSize": 32, "startSizeVariance": 0,    points (the quad's width)
//     "endSize": -1, "endSizeVariance": 0,        -1: keeps its start size
//     "startRotation": 0, "startRotationVariance": 0,          clockwise, like nodes
//     "rotationPerSecond": 0, "rotationPerSecondVariance": 0,  how fast each one turns
//     "positionType": "free",         or "relative"
//     "blend": "alpha",               or "additive"
//     "autoRemove": false             remove the emitter from its parent when finished
//   }
// A value's variance spreads it evenly over value ± variance.
//
// - Descriptors are read once: the first emitter made from a name reads and checks the
//   file, and later ones start from what it gave (per resource root and name, for the
//   process, main thread only), so an effect never waits on a disk read and a parse.
//   clearCache() forgets them (tools and tests that rewrite files use it). The texture a
//   descriptor names is looked up again for each emitter, so atlases loaded or dropped
//   since are seen.
//
// Bad input: a descriptor that is missing, not JSON or not an object gives an emitter
// that emits nothing, with one warning naming the file and the fault; a key with a value
// of the wrong kind or out of range is warned about by name and keeps its default;
// unknown keys are listed in one warning. These warnings come once per file, when it is
// first read, not for every emitter made from it (a broken effect would otherwise warn on
// every explosion); a broken file stays broken until clearCache. A texture that does not
// load falls back to the soft dot (the texture cache warns).
//
// Ownership: the emitter retains its texture (or frame's texture) and owns its particles.
//
// Usage:
//   ParticleEmitter* sparks = ParticleEmitter::create("particles/sparkle.json");
//   sparks->setPosition(cell);
//   sparks->setAutoRemoveOnFinish(true);
//   board->addChild(sparks);
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/RefCounted.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

#include <memory>
#include <string>
#include <vector>

class SpriteFrame;

enum class ParticlePositionType { Free, Relative };

struct ParticleConfig {
    int maxParticles = 100;
    // Per second; below 0 means maxParticles / life.
    float emissionRate = -1.0f;
    float duration = -1.0f;
    float life = 1.0f;
    float lifeVariance = 0.0f;
    float speed = 100.0f;
    float speedVariance = 0.0f;
    float angle = 90.0f;
    float angleVariance = 180.0f;
    Vec2 gravity;
    Vec2 positionVariance;
    Color4F startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F endColor{1.0f, 1.0f, 1.0f, 0.0f};
    Color4F endColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    float startSize = 32.0f;
    float startSizeVariance = 0.0f;
    float endSize = -1.0f;
    float endSizeVariance = 0.0f;
    float startRotation = 0.0f;
    float startRotationVariance = 0.0f;
    float rotationPerSecond = 0.0f;
    float rotationPerSecondVariance = 0.0f;
    ParticlePositionType positionType = ParticlePositionType::Free;
    BlendMode blend = BlendMode::Alpha;
    bool autoRemove = false;
};

class ParticleEmitter : public Node {
public:
    static constexpr int MAX_PARTICLES = 10000;

    // From a descriptor file (see above); never null for a bad file (see above).
    static ParticleEmitter* create(const std::string& descriptorName);
    // Configured in code.
    static ParticleEmitter* createWithConfig(const ParticleConfig& config);
    bool init(const std::string& descriptorName);
    bool init(const ParticleConfig& config);
    using Node::init;

    // Forgets every descriptor read so far, and which were broken.
    static void clearCache();

    // Replaces the whole configuration (the particles alive keep going); values out of
    // range are clamped.
    void setConfig(const ParticleConfig& config);
    const ParticleConfig& getConfig() const { return mConfig; }

    // Lowering the total drops the particles above it.
    void setTotalParticles(int total);
    int getTotalParticles() const { return mConfig.maxParticles; }
    void setLife(float seconds);
    float getLife() const { return mConfig.life; }
    void setLifeVariance(float seconds);
    void setRotationPerSecond(float degrees);
    float getRotationPerSecond() const { return mConfig.rotationPerSecond; }
    void setRotationPerSecondVariance(float degrees);
    void setPositionType(ParticlePositionType type);
    ParticlePositionType getPositionType() const { return mConfig.positionType; }
    void setEmissionRate(float perSecond);
    void setDuration(float seconds);
    void setAutoRemoveOnFinish(bool autoRemove) { mConfig.autoRemove = autoRemove; }
    bool isAutoRemoveOnFinish() const { return mConfig.autoRemove; }
    void setBlendAdditive(bool additive);

    // The whole texture; null means the built-in soft dot.
    void setTexture(Texture* texture);
    // A frame of an atlas; null means the built-in soft dot.
    void setTextureFrame(SpriteFrame* frame);
    Texture* getTexture() const { return mTexture.get(); }

    // Starts again: no particles, emission from the start of the duration.
    void resetSystem();
    // Ends emission; the particles alive live out their lives.
    void stopSystem();
    // Whether it is still emitting.
    bool isActive() const { return mActive; }
    // Not emitting and no particle left.
    bool isFinished() const { return !mActive && mParticles.empty(); }
    int getParticleCount() const { return static_cast<int>(mParticles.size()); }

    void setRandomSeed(uint32_t seed);

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ParticleEmitter() = default;

protected:
    ~ParticleEmitter() override = default;

private:
    struct Particle {
        Vec2 position; // world (Free) or emitter space (Relative)
        Vec2 velocity;
        Color4F color;
        Color4F colorPerSecond;
        float size;
        float sizePerSecond;
        float rotation;
        float rotationPerSecond;
        float life; // seconds left
    };

    void emit(const AffineTransform& nodeToWorld);
    // The generator, made (from mSeed) on first use.
    Random& random();
    // value ± variance
    float spread(float value, float variance);
    // Sets mConfig and the texture from the descriptor (read on first use); false when it
    // is unusable.
    bool readDescriptor(const std::string& name);

    ParticleConfig mConfig;
    std::vector<Particle> mParticles;
    RefPtr<Texture> mTexture;
    Vec2 mUvs[4];
    float mAspect = 1.0f; // height / width of the image
    uint32_t mSeed = Random::DEFAULT_SEED;
    std::unique_ptr<Random> mRandom; // a Mersenne Twister's state is 5 KB: made when needed
    float mEmitCarry = 0.0f;         // seconds of emission not yet turned into particles
    float mElapsed = 0.0f;
    bool mActive = true;
};
