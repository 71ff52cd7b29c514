// RadialProgress: shows part of a sprite's image, as a clock hand sweeps it (Radial) or as
// a bar grows (Bar), by a percentage.
//
// Geometry, in fractions of the sprite's drawn image (0..1 on each axis, y up):
// - Radial: the part swept clockwise (counter-clockwise when reversed) from twelve
//   o'clock around the midpoint, by percentage × 360°. It is drawn as a fan of triangles,
//   each a textured quad whose last two corners coincide, so it batches with the sprites
//   of its atlas.
// - Bar: a rectangle that grows out of the midpoint: along an axis whose bar change rate
//   is 1 it spans percentage of the image, with the midpoint keeping its place (midpoint
//   x 0: grows rightwards, 1: leftwards, 0.5: both ways); along an axis whose rate is 0
//   it spans the whole image. Reversing mirrors the midpoint, so the bar grows from the
//   other side.
// 0 % draws nothing and 100 % the whole image, for either type.
//
// The sprite gives the image, its frame's trim and rotation, its flips, blend mode,
// colour and opacity; its position, anchor, scale and rotation are not used: the image
// fills this node's content, which takes the sprite's content size.
//
// Ownership: the node retains its sprite, which is not one of its children.
//
// Bad input: percentages are clamped to 0..100 (NaN counts as 0); the midpoint and bar
// change rate are clamped to 0..1; a null sprite draws nothing.
//
// Usage:
//   RadialProgress* timer = RadialProgress::create(Sprite::createFromFrameName(name));
//   timer->setReverseDirection(true);
//   timer->setPercentage(75.0f);
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class RadialProgress : public Node {
public:
    enum class Type { Radial, Bar };

    static RadialProgress* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return mSprite.get(); }

    void setType(Type type) { mType = type; }
    Type getType() const { return mType; }
    void setPercentage(float percentage);
    float getPercentage() const { return mPercentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return mMidpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return mBarChangeRate; }
    void setReverseDirection(bool reverse) { mReverse = reverse; }
    bool isReverseDirection() const { return mReverse; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    RadialProgress() = default;

protected:
    ~RadialProgress() override = default;

private:
    RefPtr<Sprite> mSprite;
    Type mType = Type::Radial;
    float mPercentage = 0.0f;
    Vec2 mMidpoint{0.5f, 0.5f};
    Vec2 mBarChangeRate{1.0f, 1.0f};
    bool mReverse = false;
};
