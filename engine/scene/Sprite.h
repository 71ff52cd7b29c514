// Sprite: a node that shows one image: a whole texture, a rectangle of one, or a named
// frame of an atlas.
//
// Drawing: one textured quad. The content size is the frame's original (untrimmed) size,
// so layout and touch areas do not depend on how the packer trimmed the art; the quad
// covers only the trimmed part, placed by the frame's offset, and a rotated frame is
// turned back through its texture coordinates. Flipping mirrors the image inside the
// content rectangle (the trim offset mirrors with it). Colour and opacity tint the quad.
//
// The anchor point defaults to the centre.
//
// Changing the frame (setSpriteFrame) changes the image and the content size and keeps
// everything else: position, anchor, scale, rotation, colour, opacity, flips, children,
// actions.
//
// Ownership: the sprite retains its texture and its frame.
//
// Bad input: a missing file or frame name gives an empty sprite (it draws nothing, its
// content size is 0) after one warning from the cache, so a missing piece of art never
// takes the game down; setSpriteFrame with a missing name keeps the current image.
//
// Usage:
//   SpriteFrameCache::getInstance().addAtlas("images/plist/UI.plist");
//   Sprite* button = Sprite::createFromFrameName("images/plist/UI/btn_green.png");
//   button->setFlipX(true);
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

#include <string>

class Sprite : public Node {
public:
    // A sprite with no image yet.
    static Sprite* create();
    // The whole PNG `file` (an asset name), through the texture cache.
    static Sprite* create(const std::string& file);
    static Sprite* createFromFrameName(const std::string& frameName);
    static Sprite* createFromFrame(SpriteFrame* frame);
    static Sprite* createFromTexture(Texture* texture);

    // Shows `frameName` from the frame cache; a missing name keeps the current image.
    void setSpriteFrame(const std::string& frameName);
    // Shows `frame`; null clears the image.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return mFrame.get(); }

    // Shows the whole of `texture` (null clears the image).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return mTexture.get(); }
    // Shows the region `rect` (texture pixels, y down, as in SpriteFrame) of the current
    // texture, untrimmed; the content size becomes rect's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return mRect; }
    bool isTextureRectRotated() const { return mRotated; }

    void setFlipX(bool flip) { mFlipX = flip; }
    bool isFlipX() const { return mFlipX; }
    void setFlipY(bool flip) { mFlipY = flip; }
    bool isFlipY() const { return mFlipY; }

    void setBlendMode(BlendMode blend) { mBlend = blend; }
    BlendMode getBlendMode() const { return mBlend; }

    // The quad drawn, in content space (corners and uvs: bottom-left, bottom-right,
    // top-left, top-right, flips applied). False when there is no image.
    bool getLocalQuad(Vec2 corners[4], Vec2 uvs[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite();

protected:
    ~Sprite() override = default;

private:
    void showRegion(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                    const Size& originalSize);

    RefPtr<Texture> mTexture;
    RefPtr<SpriteFrame> mFrame;
    Rect mRect;
    bool mRotated = false;
    Vec2 mOffset;
    bool mFlipX = false;
    bool mFlipY = false;
    BlendMode mBlend = BlendMode::Alpha;
};
