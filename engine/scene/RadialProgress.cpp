#include "engine/scene/RadialProgress.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

float clamp01(float value) {
    // Written so that NaN becomes 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// The sprite's quad, to map points given in fractions of the image onto it.
struct Quad {
    Vec2 corners[4]; // bottom-left, bottom-right, top-left, top-right
    Vec2 uvs[4];

    static Vec2 blend(const Vec2 v[4], const Vec2& f) {
        const Vec2 bottom = v[0].lerp(v[1], f.x);
        const Vec2 top = v[2].lerp(v[3], f.x);
        return bottom.lerp(top, f.y);
    }
};

// Where the ray from `m` at `angle` (clockwise from straight up) leaves the unit square.
Vec2 rayExit(const Vec2& m, float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    constexpr float kTiny = 1e-6f;
    float t = std::numeric_limits<float>::max();
    if (d.x > kTiny) {
        t = std::min(t, (1.0f - m.x) / d.x);
    } else if (d.x < -kTiny) {
        t = std::min(t, -m.x / d.x);
    }
    if (d.y > kTiny) {
        t = std::min(t, (1.0f - m.y) / d.y);
    } else if (d.y < -kTiny) {
        t = std::min(t, -m.y / d.y);
    }
    const Vec2 p = m + d * t;
    return Vec2(clamp01(p.x), clamp01(p.y));
}

// The outline swept clockwise from twelve o'clock by `angle` around `m`, without `m`.
std::vector<Vec2> sweptOutline(const Vec2& m, float angle) {
    std::vector<Vec2> outline{Vec2(m.x, 1.0f)};
    // The corners in clockwise order from the top: each one the sweep has passed joins.
    const Vec2 corners[4] = {Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 0.0f),
                             Vec2(0.0f, 1.0f)};
    for (int i = 0; i < 4; ++i) {
        float at = std::atan2(corners[i].x - m.x, corners[i].y - m.y);
        if (at < 0.0f || (i == 3 && at <= 0.0f)) {
            at += kTwoPi; // the top-left corner comes last, even straight above the midpoint
        }
        if (at < angle) {
            outline.push_back(corners[i]);
        }
    }
    outline.push_back(rayExit(m, angle));
    return outline;
}

} // namespace

RadialProgress* RadialProgress::create(Sprite* sprite) {
    return createAutoreleased<RadialProgress>(sprite);
}

bool RadialProgress::init(Sprite* sprite) {
    if (!Node::init()) {
        return false;
    }
    mAnchorPoint = Vec2(0.5f, 0.5f);
    setSprite(sprite);
    return true;
}

void RadialProgress::setSprite(Sprite* sprite) {
    mSprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void RadialProgress::setPercentage(float percentage) {
    mPercentage = clamp01(percentage / 100.0f) * 100.0f;
}

void RadialProgress::setMidpoint(const Vec2& midpoint) {
    mMidpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void RadialProgress::setBarChangeRate(const Vec2& rate) {
    mBarChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void RadialProgress::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Quad quad;
    if (!mSprite || mPercentage <= 0.0f || !mSprite->getLocalQuad(quad.corners, quad.uvs)) {
        return;
    }
    const TextureImage* texture = &mSprite->getTexture()->getImage();
    const Color3B& tint = mSprite->getColor();
    const Color4F color(
        Color4B(static_cast<uint8_t>(mDisplayedColor.r * tint.r / 255),
                static_cast<uint8_t>(mDisplayedColor.g * tint.g / 255),
                static_cast<uint8_t>(mDisplayedColor.b * tint.b / 255),
                static_cast<uint8_t>(mDisplayedOpacity * mSprite->getOpacity() / 255)));
    const BlendMode blend = mSprite->getBlendMode();

    // Emits the quad whose corners are the image fractions `f` (bottom-left, bottom-right,
    // top-left, top-right).
    auto emit = [&](const Vec2 f[4]) {
        Vec2 corners[4];
        Vec2 uvs[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = nodeToWorld.apply(Quad::blend(quad.corners, f[i]));
            uvs[i] = Quad::blend(quad.uvs, f[i]);
        }
        renderer.addTexturedQuad(texture, corners, uvs, color, blend);
    };

    const float fraction = mPercentage / 100.0f;
    const Vec2 midpoint(mReverse ? 1.0f - mMidpoint.x : mMidpoint.x, mMidpoint.y);
    if (fraction >= 1.0f) {
        const Vec2 whole[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
        emit(whole);
        return;
    }
    if (mType == Type::Bar) {
        const float width = 1.0f - mBarChangeRate.x + mBarChangeRate.x * fraction;
        const float height = 1.0f - mBarChangeRate.y + mBarChangeRate.y * fraction;
        const float x0 = midpoint.x * (1.0f - width);
        const float y0 = midpoint.y * (1.0f - height);
        const Vec2 bar[4] = {Vec2(x0, y0), Vec2(x0 + width, y0), Vec2(x0, y0 + height),
                             Vec2(x0 + width, y0 + height)};
        emit(bar);
        return;
    }
    // Reversed, the sweep is the mirror image of a clockwise sweep about the midpoint.
    const std::vector<Vec2> outline = sweptOutline(midpoint, fraction * kTwoPi);
    auto place = [&](const Vec2& p) { return mReverse ? Vec2(1.0f - p.x, p.y) : p; };
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 triangle[4] = {place(midpoint), place(outline[i]), place(outline[i + 1]),
                                  place(outline[i + 1])};
        emit(triangle);
    }
}
