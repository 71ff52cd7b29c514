/*
 * Turns a texture, a rectangle of one or an atlas frame into a single textured quad. The ways of
 * choosing an image end in showRegion, which stores texture, region, turn and trim offset together
 * and resizes the content. getLocalQuad derives corners and texture coordinates from that state,
 * and draw moves the corners to world space for the renderer. Flips and blend mode are kept apart
 * from it, so they survive a change of image.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <utility>

Sprite::Sprite() {
    mAnchorPoint = Vec2(0.5f, 0.5f);
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->setTexture(TextureCache::getInstance().getTexture(file));
    return sprite;
}

Sprite* Sprite::createFromFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    // The pointer overload is picked here, so the null for a missing name clears the image; the
    // overload taking a name would skip it.
    sprite->setSpriteFrame(SpriteFrameCache::getInstance().getFrame(frameName));
    return sprite;
}

Sprite* Sprite::createFromFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createFromTexture(Texture* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getFrame(frameName)) {
        setSpriteFrame(frame);
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Held before its fields are read, so the references passed to showRegion below stay valid.
    mFrame = frame;
    if (!frame) {
        showRegion(nullptr, Rect(), false, Vec2(), Size());
        return;
    }
    showRegion(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
               frame->getOriginalSize());
}

void Sprite::setTexture(Texture* texture) {
    // The image no longer comes from a frame, so getSpriteFrame must not go on returning the old
    // one.
    mFrame.reset();
    const Size size = texture ? texture->getContentSize() : Size();
    showRegion(texture, Rect(Vec2(), size), false, Vec2(), size);
}

void Sprite::setTextureRect(const Rect& rect) {
    mFrame.reset();
    showRegion(mTexture.get(), rect, false, Vec2(), rect.size);
}

void Sprite::showRegion(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize) {
    mTexture = texture;
    if (texture) {
        texture->prefetch();
    }
    mRect = rect;
    mRotated = rotated;
    mOffset = offset;
    setContentSize(originalSize);
}

// When this returns false neither array has been written, so callers must not read them.
bool Sprite::getLocalQuad(Vec2 corners[4], Vec2 uvs[4]) const {
    if (!mTexture || mTexture->getWidth() <= 0 || mRect.size.width <= 0.0f ||
        mRect.size.height <= 0.0f) {
        return false;
    }
    SpriteFrame::computeCornerUvs(mRect, mRotated, mTexture->getContentSize(), uvs);
    // The trimmed image sits centred in the content, moved by the offset; a flip mirrors
    // the offset too, so the art stays where it was drawn relative to the untrimmed image.
    const Vec2 offset(mFlipX ? -mOffset.x : mOffset.x, mFlipY ? -mOffset.y : mOffset.y);
    // Content 100 wide, trimmed image 60 wide and offset 10 give x0 = 20 + 10 = 30 and x1 = 90.
    // Flipped, the offset is -10 and the image spans 10 to 70, the mirror image within the
    // content.
    const float x0 = (mContentSize.width - mRect.size.width) * 0.5f + offset.x;
    const float y0 = (mContentSize.height - mRect.size.height) * 0.5f + offset.y;
    const float x1 = x0 + mRect.size.width;
    const float y1 = y0 + mRect.size.height;
    corners[0] = Vec2(x0, y0);
    corners[1] = Vec2(x1, y0);
    corners[2] = Vec2(x0, y1);
    corners[3] = Vec2(x1, y1);
    // Only the texture coordinates change places; the corners keep their order, which callers rely
    // on when they blend between them.
    if (mFlipX) {
        std::swap(uvs[0], uvs[1]);
        std::swap(uvs[2], uvs[3]);
    }
    if (mFlipY) {
        std::swap(uvs[0], uvs[2]);
        std::swap(uvs[1], uvs[3]);
    }
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Vec2 local[4];
    Vec2 uvs[4];
    if (!getLocalQuad(local, uvs)) {
        return;
    }
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = nodeToWorld.apply(local[i]);
    }
    const Color4F color(Color4B(mDisplayedColor, mDisplayedOpacity));
    renderer.addTexturedQuad(&mTexture->getImage(), corners, uvs, color, mBlend);
}
