/*
 * Builds particle emitters from a JSON descriptor or a config struct, then steps and draws their
 * particles. Both creation paths pass through the config init, which seeds the emitter and gives
 * it the soft dot; a descriptor then overrides config and texture through a process-wide cache of
 * parsed files. From there update owns the particle vector: it ages, moves and removes particles,
 * then calls emit for those due, and draw only reads the result. mActive and an empty vector
 * together mean finished, at which point update either detaches the emitter or unschedules it, and
 * resetSystem is what wakes it again.
 */
#include "engine/scene/ParticleEmitter.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

namespace {

const char* const kTag = "ParticleEmitter";
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// Longer is surely a typo in a descriptor, and would keep particles alive for ever.
constexpr float kMaxLife = 3600.0f;
constexpr int kDotSide = 32;

// A white disc fading to its rim, for emitters that name no texture.
Texture* softDot() {
    // Made on the first call and shared by every emitter that falls back to it. The static
    // reference keeps it alive, so the raw pointer returned stays valid after any one emitter lets
    // go.
    static RefPtr<Texture> _dot;
    if (!_dot) {
        // All bytes start at 255 and the loop rewrites only alpha, so the colour stays white even
        // where the disc is fully transparent.
        std::vector<uint8_t> rgba(kDotSide * kDotSide * 4, 255);
        const float centre = (kDotSide - 1) * 0.5f;
        for (int y = 0; y < kDotSide; ++y) {
            for (int x = 0; x < kDotSide; ++x) {
                // Distance from the centre as a share of the half side, so 1 is the rim. Corner
                // pixels give about 1.37, which the max below turns into alpha 0 instead of a
                // negative number.
                const float d = std::hypot(x - centre, y - centre) / (kDotSide * 0.5f);
                const float a = std::max(0.0f, 1.0f - d);
                // Squaring makes the fade steeper near the middle: pixel (15, 15) has d of about
                // 0.044, so a is 0.956 and alpha 233, while at d = 0.5 alpha is only about 64.
                rgba[(y * kDotSide + x) * 4 + 3] =
                    static_cast<uint8_t>(std::lround(a * a * 255.0f));
            }
        }
        _dot = Texture::create(kDotSide, kDotSide, std::move(rgba));
    }
    return _dot.get();
}

Color4F clampColor(const Color4F& c) {
    auto unit = [](float v) { return std::min(std::max(v, 0.0f), 1.0f); };
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

// Keeps NaN and infinity out of the config. The clamps in setConfig come after it because min and
// max do not reliably remove a NaN.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Reading descriptor values: each takes the key's value if it has the right kind and
// range, else warns by name and leaves the default.
class DescriptorReader {
public:
    // Holds references to both arguments, so the parsed document and the file name must outlive
    // the reader.
    DescriptorReader(const rapidjson::Value& object, const std::string& file)
        : mObject(object), mFile(file) {}

    // The range includes both ends. `out` must already hold the default, since an absent or
    // rejected key leaves it untouched.
    void number(const char* key, float& out, float lo, float hi) {
        const rapidjson::Value* value = find(key);
        if (!value) {
            return;
        }
        if (!value->IsNumber() || !std::isfinite(value->GetDouble()) || value->GetDouble() < lo ||
            value->GetDouble() > hi) {
            LOG_WARNING(kTag, "%s: \"%s\" must be a number from %g to %g; the default is used",
                        mFile.c_str(), key, lo, hi);
            return;
        }
        out = static_cast<float>(value->GetDouble());
    }

    // Goes through number, so a fraction is accepted and cut toward zero: 12.7 gives 12. The float
    // in between holds whole numbers exactly up to 16777216, well above the limits used here.
    void integer(const char* key, int& out, int lo, int hi) {
        float v = static_cast<float>(out);
        number(key, v, static_cast<float>(lo), static_cast<float>(hi));
        out = static_cast<int>(v);
    }

    // The parts start from the current value, but floats writes all of them or none, so a
    // half-valid list never mixes with the default.
    void vec2(const char* key, Vec2& out) {
        float parts[2] = {out.x, out.y};
        if (floats(key, parts, 2)) {
            out = Vec2(parts[0], parts[1]);
        }
    }

    void color(const char* key, Color4F& out) {
        float parts[4] = {out.r, out.g, out.b, out.a};
        if (floats(key, parts, 4)) {
            out = Color4F(parts[0], parts[1], parts[2], parts[3]);
        }
    }

    void boolean(const char* key, bool& out) {
        const rapidjson::Value* value = find(key);
        if (!value) {
            return;
        }
        if (!value->IsBool()) {
            LOG_WARNING(kTag, "%s: \"%s\" must be true or false; the default is used",
                        mFile.c_str(), key);
            return;
        }
        out = value->GetBool();
    }

    // The string value of `key`, if it is one of `choices` (index into it).
    bool choice(const char* key, std::initializer_list<const char*> choices, int& out) {
        const rapidjson::Value* value = find(key);
        if (!value) {
            return false;
        }
        // Counts along with the loop, so the index follows the order of the caller's list: with
        // {"free", "relative"}, "relative" gives 1. Reordering a list means changing the caller's
        // mapping too.
        int index = 0;
        for (const char* option : choices) {
            // Wrapping the option in std::string compares the characters; two char pointers would
            // compare addresses.
            if (value->IsString() && value->GetString() == std::string(option)) {
                out = index;
                return true;
            }
            ++index;
        }
        LOG_WARNING(kTag, "%s: \"%s\" is not one of its choices; the default is used",
                    mFile.c_str(), key);
        return false;
    }

    bool string(const char* key, std::string& out) {
        const rapidjson::Value* value = find(key);
        if (!value) {
            return false;
        }
        if (!value->IsString()) {
            LOG_WARNING(kTag, "%s: \"%s\" must be a string; it is ignored", mFile.c_str(), key);
            return false;
        }
        // Copies by the stored length, because a JSON string may contain a zero character that
        // would end a C string early.
        out.assign(value->GetString(), value->GetStringLength());
        return true;
    }

    // Keys present in the file that nothing asked for.
    std::string unknownKeys() const {
        std::string out;
        for (auto it = mObject.MemberBegin(); it != mObject.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            if (!mAsked.count(key)) {
                out += (out.empty() ? "\"" : ", \"") + key + "\"";
            }
        }
        return out;
    }

private:
    const rapidjson::Value* find(const char* key) {
        // Recorded before the lookup and whatever the value's kind, so a known key with a bad
        // value gets its own warning and is not also reported as unknown.
        mAsked.insert(key);
        auto member = mObject.FindMember(key);
        return member == mObject.MemberEnd() ? nullptr : &member->value;
    }

    bool floats(const char* key, float* out, unsigned count) {
        const rapidjson::Value* value = find(key);
        if (!value) {
            return false;
        }
        // The length is checked first and `ok` guards the loop, so no element is touched when the
        // value is not an array of exactly `count` items.
        bool ok = value->IsArray() && value->Size() == count;
        for (unsigned i = 0; ok && i < count; ++i) {
            ok = (*value)[i].IsNumber() && std::isfinite((*value)[i].GetDouble()) &&
                 std::abs((*value)[i].GetDouble()) < 1e9;
        }
        if (!ok) {
            LOG_WARNING(kTag, "%s: \"%s\" must be a list of %u numbers; the default is used",
                        mFile.c_str(), key, count);
            return false;
        }
        // A second pass, run once the whole list has passed, is what keeps `out` unchanged on
        // failure.
        for (unsigned i = 0; i < count; ++i) {
            out[i] = static_cast<float>((*value)[i].GetDouble());
        }
        return true;
    }

    const rapidjson::Value& mObject;
    const std::string& mFile;
    std::set<std::string> mAsked;
};

// A descriptor file as read once: what every emitter made from it starts with.
struct ParticleDescriptor {
    bool usable = false; // false: missing or broken, already warned about
    ParticleConfig config;
    // True only when the file's texture key holds a string. Otherwise the emitter keeps the soft
    // dot that init gave it.
    bool namedTexture = false;
    std::string texture;
};

// Effects make the same few emitters many times a move; each file is read, parsed and
// warned about once, until ParticleEmitter::clearCache.
std::unordered_map<std::string, ParticleDescriptor> _descriptors;

// Each early return gives a default descriptor, whose `usable` is false. The caller caches that as
// well, which is why a broken file warns once and not for each emitter.
ParticleDescriptor parseDescriptor(const std::string& name) {
    Files& files = Files::getInstance();
    if (files.fullPathForFilename(name).empty()) {
        LOG_WARNING(kTag, "%s: no such particle file; the emitter stays empty", name.c_str());
        return {};
    }
    const std::string text = files.getStringFromFile(name);
    rapidjson::Document document;
    // The iterative parser keeps its state off the call stack, so deeply nested input cannot
    // exhaust it.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        LOG_WARNING(kTag, "%s: not JSON (%s at byte %zu); the emitter stays empty", name.c_str(),
                    rapidjson::GetParseError_En(document.GetParseError()),
                    document.GetErrorOffset());
        return {};
    }
    if (!document.IsObject()) {
        LOG_WARNING(kTag, "%s: the top level must be an object; the emitter stays empty",
                    name.c_str());
        return {};
    }
    ParticleConfig c;
    DescriptorReader read(document, name);
    read.integer("maxParticles", c.maxParticles, 0, ParticleEmitter::MAX_PARTICLES);
    // A file cannot ask for the derived rate by giving a negative number; leaving the key out
    // keeps the default of -1, which update turns into maxParticles / life. An explicit 0 emits
    // nothing.
    read.number("emissionRate", c.emissionRate, 0.0f, 1e6f);
    read.number("duration", c.duration, -1.0f, 1e6f);
    read.number("life", c.life, 0.0f, kMaxLife);
    read.number("lifeVariance", c.lifeVariance, 0.0f, kMaxLife);
    read.number("speed", c.speed, -1e6f, 1e6f);
    read.number("speedVariance", c.speedVariance, 0.0f, 1e6f);
    read.number("angle", c.angle, -1e6f, 1e6f);
    read.number("angleVariance", c.angleVariance, 0.0f, 1e6f);
    read.vec2("gravity", c.gravity);
    read.vec2("positionVariance", c.positionVariance);
    read.color("startColor", c.startColor);
    read.color("startColorVariance", c.startColorVariance);
    read.color("endColor", c.endColor);
    read.color("endColorVariance", c.endColorVariance);
    read.number("startSize", c.startSize, 0.0f, 1e5f);
    read.number("startSizeVariance", c.startSizeVariance, 0.0f, 1e5f);
    // Anything below 0 means "keep the start size" to emit, so -0.5 acts like -1.
    read.number("endSize", c.endSize, -1.0f, 1e5f);
    read.number("endSizeVariance", c.endSizeVariance, 0.0f, 1e5f);
    read.number("startRotation", c.startRotation, -1e6f, 1e6f);
    read.number("startRotationVariance", c.startRotationVariance, 0.0f, 1e6f);
    read.number("rotationPerSecond", c.rotationPerSecond, -1e6f, 1e6f);
    read.number("rotationPerSecondVariance", c.rotationPerSecondVariance, 0.0f, 1e6f);
    int positionType = 0;
    if (read.choice("positionType", {"free", "relative"}, positionType)) {
        c.positionType =
            positionType == 0 ? ParticlePositionType::Free : ParticlePositionType::Relative;
    }
    int blend = 0;
    if (read.choice("blend", {"alpha", "additive"}, blend)) {
        c.blend = blend == 0 ? BlendMode::Alpha : BlendMode::Additive;
    }
    read.boolean("autoRemove", c.autoRemove);
    ParticleDescriptor descriptor;
    descriptor.usable = true;
    // Has to come before unknownKeys, or "texture" would be reported as unknown.
    descriptor.namedTexture = read.string("texture", descriptor.texture);
    const std::string unknown = read.unknownKeys();
    if (!unknown.empty()) {
        LOG_WARNING(kTag, "%s: unknown keys %s are ignored", name.c_str(), unknown.c_str());
    }
    descriptor.config = c;
    return descriptor;
}

} // namespace

ParticleEmitter* ParticleEmitter::create(const std::string& descriptorName) {
    return createAutoreleased<ParticleEmitter>(descriptorName);
}

ParticleEmitter* ParticleEmitter::createWithConfig(const ParticleConfig& config) {
    return createAutoreleased<ParticleEmitter>(config);
}

bool ParticleEmitter::init(const ParticleConfig& config) {
    if (!Node::init()) {
        return false;
    }
    // Takes one number from the shared generator per emitter, before any descriptor is read. A
    // broken file therefore uses up the same draw as a good one and does not shift the seeds of
    // emitters made later.
    setRandomSeed(static_cast<uint32_t>(Random::getInstance().nextInt(0, 0x7fffffff)));
    setConfig(config);
    // Fills in the texture, corner UVs and aspect together, so an emitter that never names a
    // texture can still be drawn.
    setTexture(nullptr);
    return true;
}

bool ParticleEmitter::init(const std::string& descriptorName) {
    if (!init(ParticleConfig())) {
        return false;
    }
    if (!readDescriptor(descriptorName)) {
        // An emitter that emits nothing, so that the caller's tree stays as it expects.
        mConfig.maxParticles = 0;
        // With no particles either, the emitter counts as finished at once, and its first update
        // puts it to sleep. Raising the particle total later does not start it; resetSystem does.
        mActive = false;
    }
    return true;
}

// Emitters already made are unaffected, since each copied its config out of the cache.
void ParticleEmitter::clearCache() {
    _descriptors.clear();
}

bool ParticleEmitter::readDescriptor(const std::string& name) {
    // The root and the number of search paths are part of the key: a new root, or a
    // search path that may now find a missing name, reads the file afresh.
    const Files& files = Files::getInstance();
    // The newlines keep the three parts apart, as in "root", "2", "particles/a.json". Only the
    // number of search paths counts, so swapping one path for another keeps the same key.
    const std::string key = files.getResourceRoot() + '\n' +
                            std::to_string(files.getSearchPaths().size()) + '\n' + name;
    auto it = _descriptors.find(key);
    if (it == _descriptors.end()) {
        it = _descriptors.emplace(key, parseDescriptor(name)).first;
    }
    const ParticleDescriptor& descriptor = it->second;
    if (!descriptor.usable) {
        return false;
    }
    // Copies the cached config into the emitter, so its setters never alter what the next emitter
    // starts from.
    setConfig(descriptor.config);
    // Resolved at each use: atlases and textures come and go independently of the cache.
    if (descriptor.namedTexture) {
        // Loaded atlas frames win over a texture file of the same name.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(descriptor.texture)) {
            setTextureFrame(frame);
        } else {
            setTexture(TextureCache::getInstance().getTexture(descriptor.texture));
        }
    }
    return true;
}

// The setters for count, life, emission rate and duration change a copy and come through here, so
// their limits live in one place. Values that emit bakes into a particle, such as life and speed,
// affect later births only; gravity is read at every step and so also bends particles in flight.
void ParticleEmitter::setConfig(const ParticleConfig& config) {
    mConfig = config;
    ParticleConfig& c = mConfig;
    c.maxParticles = std::min(std::max(c.maxParticles, 0), MAX_PARTICLES);
    c.life = std::min(std::max(finiteOr(c.life, 1.0f), 0.0f), kMaxLife);
    c.lifeVariance = std::min(std::abs(finiteOr(c.lifeVariance, 0.0f)), kMaxLife);
    // A negative rate is kept as it is, since it asks for the derived one. NaN or infinity becomes
    // -1 and so ends up derived too.
    c.emissionRate = finiteOr(c.emissionRate, -1.0f);
    c.duration = finiteOr(c.duration, -1.0f);
    if (c.duration < 0.0f) {
        c.duration = -1.0f;
    }
    // Runs after the clamp and keeps the count within maxParticles, so the room worked out in
    // update is never negative.
    if (static_cast<int>(mParticles.size()) > c.maxParticles) {
        mParticles.resize(static_cast<size_t>(c.maxParticles));
    }
}

void ParticleEmitter::setTotalParticles(int total) {
    ParticleConfig c = mConfig;
    c.maxParticles = total;
    setConfig(c);
}

void ParticleEmitter::setLife(float seconds) {
    ParticleConfig c = mConfig;
    c.life = seconds;
    setConfig(c);
}

void ParticleEmitter::setLifeVariance(float seconds) {
    ParticleConfig c = mConfig;
    c.lifeVariance = seconds;
    setConfig(c);
}

// Writes the field directly, as only finiteness matters here. Each particle carries its own
// turning speed from birth, so those alive keep theirs.
void ParticleEmitter::setRotationPerSecond(float degrees) {
    mConfig.rotationPerSecond = finiteOr(degrees, 0.0f);
}

void ParticleEmitter::setRotationPerSecondVariance(float degrees) {
    mConfig.rotationPerSecondVariance = std::abs(finiteOr(degrees, 0.0f));
}

// Stored positions are not converted, and draw reads all of them in the current space, so choose
// the type before particles are born.
void ParticleEmitter::setPositionType(ParticlePositionType type) {
    mConfig.positionType = type;
}

void ParticleEmitter::setEmissionRate(float perSecond) {
    ParticleConfig c = mConfig;
    c.emissionRate = perSecond;
    setConfig(c);
}

void ParticleEmitter::setDuration(float seconds) {
    ParticleConfig c = mConfig;
    c.duration = seconds;
    setConfig(c);
}

void ParticleEmitter::setBlendAdditive(bool additive) {
    mConfig.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
}

void ParticleEmitter::setTexture(Texture* texture) {
    mTexture = texture ? texture : softDot();
    mTexture->prefetch();
    // The order matches the corners built in draw: bottom left, bottom right, top left, top right.
    // V is 1 at the bottom because the image's rows run downward while the scene's y runs up.
    mUvs[0] = Vec2(0.0f, 1.0f);
    mUvs[1] = Vec2(1.0f, 1.0f);
    mUvs[2] = Vec2(0.0f, 0.0f);
    mUvs[3] = Vec2(1.0f, 0.0f);
    // Height over width, so a 64 by 32 image gives 0.5. An image without width falls back to a
    // square instead of dividing by zero.
    mAspect = mTexture && mTexture->getWidth() > 0
                  ? static_cast<float>(mTexture->getHeight()) / mTexture->getWidth()
                  : 1.0f;
}

void ParticleEmitter::setTextureFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        setTexture(nullptr);
        return;
    }
    mTexture = frame->getTexture();
    mTexture->prefetch();
    frame->getCornerUvs(mUvs);
    const Size& size = frame->getRect().size;
    mAspect = size.width > 0.0f ? size.height / size.width : 1.0f;
}

// The random generator is not rewound, so a restarted emitter goes on with its sequence; call
// setRandomSeed as well to repeat a run.
void ParticleEmitter::resetSystem() {
    mParticles.clear();
    mEmitCarry = 0.0f;
    mElapsed = 0.0f;
    mActive = mConfig.maxParticles > 0;
    // Outside a running scene nothing needs scheduling here, because onEnter does it on arrival.
    if (mActive && isRunning()) {
        // It may have gone to sleep when it last finished.
        scheduleUpdate();
    }
}

// Stays scheduled on purpose: living particles still need stepping, and update deals with the
// finish once the last one is gone.
void ParticleEmitter::stopSystem() {
    mActive = false;
    mEmitCarry = 0.0f;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    // Schedules even a finished emitter; its next update finds nothing to do and removes it or
    // puts it back to sleep.
    scheduleUpdate();
}

float ParticleEmitter::spread(float value, float variance) {
    // No variance means no draw, so an emitter without any variance never creates its generator.
    // It also means that turning a variance on or off shifts the later values of the same seed.
    if (variance == 0.0f) {
        return value;
    }
    return value + variance * random().nextFloat(-1.0f, 1.0f);
}

// Adds one particle without checking the limit; update has already cut the number of calls to the
// room left.
void ParticleEmitter::emit(const AffineTransform& nodeToWorld) {
    const ParticleConfig& c = mConfig;
    Particle p;
    // The floor keeps life above zero when the variance exceeds the mean, and the per-second rates
    // below divide by it.
    p.life = std::max(spread(c.life, c.lifeVariance), 0.001f);
    const Vec2 birth(spread(0.0f, c.positionVariance.x), spread(0.0f, c.positionVariance.y));
    // Free particles take the emitter's transform once, here. Relative ones stay local, and draw
    // applies the transform every frame.
    p.position = c.positionType == ParticlePositionType::Free ? nodeToWorld.apply(birth) : birth;
    const float angle = spread(c.angle, c.angleVariance) * kDegreesToRadians;
    const float speed = spread(c.speed, c.speedVariance);
    // An angle of 90 gives (0, speed), straight up; a negative speed flies the opposite way.
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);

    const Color4F start(spread(c.startColor.r, c.startColorVariance.r),
                        spread(c.startColor.g, c.startColorVariance.g),
                        spread(c.startColor.b, c.startColorVariance.b),
                        spread(c.startColor.a, c.startColorVariance.a));
    const Color4F end(
        spread(c.endColor.r, c.endColorVariance.r), spread(c.endColor.g, c.endColorVariance.g),
        spread(c.endColor.b, c.endColorVariance.b), spread(c.endColor.a, c.endColorVariance.a));
    p.color = clampColor(start);
    const Color4F last = clampColor(end);
    // Rates run between the clamped ends, so the end colour is reached just as life runs out:
    // alpha from 1 to 0 over 2 seconds is -0.5 per second.
    p.colorPerSecond = Color4F((last.r - p.color.r) / p.life, (last.g - p.color.g) / p.life,
                               (last.b - p.color.b) / p.life, (last.a - p.color.a) / p.life);

    p.size = std::max(spread(c.startSize, c.startSizeVariance), 0.0f);
    // A kept size reuses the particle's own start size, variance included, so its growth comes out
    // as exactly 0.
    const float endSize =
        c.endSize < 0.0f ? p.size : std::max(spread(c.endSize, c.endSizeVariance), 0.0f);
    p.sizePerSecond = (endSize - p.size) / p.life;
    p.rotation = spread(c.startRotation, c.startRotationVariance);
    p.rotationPerSecond = spread(c.rotationPerSecond, c.rotationPerSecondVariance);
    mParticles.push_back(p);
}

void ParticleEmitter::setRandomSeed(uint32_t seed) {
    mSeed = seed;
    // Without a generator yet, storing the seed is enough, as random() builds one from it.
    if (mRandom) {
        mRandom->seed(seed);
    }
}

Random& ParticleEmitter::random() {
    if (!mRandom) {
        mRandom = std::make_unique<Random>(mSeed);
    }
    return *mRandom;
}

void ParticleEmitter::update(float dt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    const bool seen = Stage::getInstance().isDrawingEnabled();
    for (size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        p.life -= dt;
        if (p.life <= 0.0f) {
            // Order among particles does not matter to the eye; swapping keeps this O(1).
            p = mParticles.back();
            mParticles.pop_back();
            // `i` stays put because this slot now holds the former last particle, which has not
            // been aged yet.
            continue;
        }
        if (!seen) {
            p.size = 0.0f;
            ++i;
            continue;
        }
        // Velocity changes before position, so gravity counts within the same step: from rest,
        // -100 over 0.1 s gives velocity -10 and a move of -1.
        p.velocity += mConfig.gravity * dt;
        p.position += p.velocity * dt;
        p.color = clampColor(
            Color4F(p.color.r + p.colorPerSecond.r * dt, p.color.g + p.colorPerSecond.g * dt,
                    p.color.b + p.colorPerSecond.b * dt, p.color.a + p.colorPerSecond.a * dt));
        p.size = std::max(p.size + p.sizePerSecond * dt, 0.0f);
        p.rotation += p.rotationPerSecond * dt;
        ++i;
    }

    if (mActive) {
        // Counted after the dead are removed, so a particle that ended in this step can be
        // replaced in it.
        const int room = mConfig.maxParticles - static_cast<int>(mParticles.size());
        // With the defaults, 100 particles over a life of 1 s gives 100 a second, about enough to
        // keep the emitter full. The floor avoids dividing by a life of 0.
        const float rate = mConfig.emissionRate >= 0.0f ? mConfig.emissionRate
                                                        : static_cast<float>(mConfig.maxParticles) /
                                                              std::max(mConfig.life, 0.001f);
        // A rate of 0 must not reach the division below.
        if (room > 0 && rate > 0.0f) {
            // Carries part intervals from step to step. At 100 a second and 1/60 s steps the
            // interval is 0.01 s: the first step owes 1 and leaves 0.0067, the next owes 2 and
            // leaves 0.0033, and the third owes 2, making 5 births in 3 steps.
            mEmitCarry += dt;
            const float interval = 1.0f / rate;
            // A tiny slack so that a rate of 60 at 60 frames a second births one a frame
            // despite rounding.
            const int due = static_cast<int>((mEmitCarry + interval * 1e-4f) / interval);
            // When fewer fit than are due, the carry is zeroed below: 3 due with room for 1 gives
            // one birth and no debt.
            const int births = std::min(due, room);
            if (births > 0 && !seen) {
                // Zeroed size and growth keep these invisible even if drawing resumes before they
                // die.
                Particle unseen{};
                unseen.life = std::max(mConfig.life, 0.001f);
                mParticles.insert(mParticles.end(), static_cast<size_t>(births), unseen);
            } else if (births > 0) {
                // Fetched once, so all births of this step share the same emitter position.
                const AffineTransform nodeToWorld = getNodeToWorldTransform();
                for (int i = 0; i < births; ++i) {
                    emit(nodeToWorld);
                }
            }
            // Time owed beyond the room is dropped, so a full emitter does not burst later.
            mEmitCarry = births == due ? std::max(0.0f, mEmitCarry - births * interval) : 0.0f;
        } else {
            mEmitCarry = 0.0f;
        }
        mElapsed += dt;
        // Checked after emission, so even a duration of 0 gets one step in which to give birth.
        if (mConfig.duration >= 0.0f && mElapsed >= mConfig.duration) {
            stopSystem();
        }
    }

    if (!isFinished()) {
        return;
    }
    // An emitter without a parent has nothing to leave, so it sleeps even when autoRemove is set.
    if (mConfig.autoRemove && getParent()) {
        // The parent may hold the last reference; keep this alive to the end of the frame.
        retain();
        removeFromParent();
        autorelease();
    } else {
        // Nothing left to move until resetSystem: a pooled effect's emitter sleeps out the
        // rest of its show instead of being stepped every frame.
        unscheduleUpdate();
    }
}

void ParticleEmitter::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (mParticles.empty() || !mTexture) {
        return;
    }
    const bool free = mConfig.positionType == ParticlePositionType::Free;
    const TextureImage* image = &mTexture->getImage();
    const float tintR = mDisplayedColor.r / 255.0f;
    const float tintG = mDisplayedColor.g / 255.0f;
    const float tintB = mDisplayedColor.b / 255.0f;
    // The node's tint and opacity multiply each particle's own colour: opacity 51 is 0.2, so a
    // particle at alpha 0.5 is drawn at 0.1.
    const float tintA = mDisplayedOpacity / 255.0f;
    for (const Particle& p : mParticles) {
        const float halfW = p.size * 0.5f;
        // Size is the full width and height follows the image: size 32 with aspect 0.5 gives half
        // extents of 16 and 8.
        const float halfH = halfW * mAspect;
        // Clockwise turn, as for nodes.
        const float radians = -p.rotation * kDegreesToRadians;
        const float cs = std::cos(radians);
        const float sn = std::sin(radians);
        // `ax` and `ay` are the turned half-width and half-height vectors. At rotation 90 `ax` is
        // (0, -halfW), so the right edge points down, a quarter turn clockwise.
        const Vec2 ax(cs * halfW, sn * halfW);
        const Vec2 ay(-sn * halfH, cs * halfH);
        Vec2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position - ax + ay,
                           p.position + ax + ay};
        if (!free) {
            for (Vec2& corner : corners) {
                // Transforming the corners, not just the centre, is what passes the emitter's
                // scale and turn on to relative particles.
                corner = nodeToWorld.apply(corner);
            }
        }
        const Color4F color(p.color.r * tintR, p.color.g * tintG, p.color.b * tintB,
                            p.color.a * tintA);
        renderer.addTexturedQuad(image, corners, mUvs, color, mConfig.blend);
    }
}
