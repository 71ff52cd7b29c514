/*
 * Draws one image cropped to a percentage of the bar's width. The sprite in mImage is never added
 * as a child; it only supplies the quad, texture and blend mode that draw() reads. Each draw()
 * stretches that quad to the content size, cuts it to the shown window and sends one quad to the
 * renderer. The setters only store state, so a new percentage or direction shows at the next
 * draw().
 */
#include "engine/ui/ProgressBar.h"

#include "engine/render/Renderer.h"
#include "engine/ui/ImageFinder.h"

#include <algorithm>

ProgressBar* ProgressBar::create() {
    return createAutoreleased<ProgressBar>();
}

ProgressBar* ProgressBar::create(const std::string& image) {
    return createAutoreleased<ProgressBar>(image);
}

bool ProgressBar::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ProgressBar::init(const std::string& image) {
    if (!init()) {
        return false;
    }
    // The result is ignored, so an unknown name still gives a bar; it draws nothing until an image
    // is set.
    setImage(image);
    return true;
}

bool ProgressBar::setImage(const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, "ProgressBar");
    if (frame) {
        setImage(frame);
    }
    return frame != nullptr;
}

void ProgressBar::setImage(SpriteFrame* frame) {
    if (!frame) {
        mImage.reset();
    } else {
        if (!mImage) {
            mImage = Sprite::create();
        }
        mImage->setSpriteFrame(frame);
    }
    if (!mSizeSet) {
        // Calls Node's version because the override below would set mSizeSet, and later images
        // could then no longer change the size.
        Node::setContentSize(mImage ? mImage->getContentSize() : Size());
    }
}

void ProgressBar::setPercent(float percent) {
    // Written so that NaN lands on 0.
    mPercent = percent > 0.0f ? std::min(percent, 100.0f) : 0.0f;
}

void ProgressBar::setContentSize(const Size& size) {
    mSizeSet = true;
    Node::setContentSize(size);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Vec2 local[4];
    Vec2 uvs[4];
    if (!mImage || !mImage->getLocalQuad(local, uvs)) {
        return;
    }
    const Size& imageSize = mImage->getContentSize();
    if (imageSize.width <= 0.0f || imageSize.height <= 0.0f) {
        return;
    }
    // The image's quad in the bar's space, then cropped to the shown part of the width.
    const float sx = mContentSize.width / imageSize.width;
    const float sy = mContentSize.height / imageSize.height;
    for (Vec2& corner : local) {
        corner = Vec2(corner.x * sx, corner.y * sy);
    }
    // With a width of 200 at 40 %, shown is 80: the window is 0..80 from the left, or 120..200
    // from the right.
    const float shown = mContentSize.width * mPercent / 100.0f;
    const float from =
        mDirection == ProgressDirection::LeftToRight ? 0.0f : mContentSize.width - shown;
    const float to = from + shown;
    const float x0 = local[0].x;
    const float x1 = local[1].x;
    // The quad may start or end inside the content size, as with a trimmed frame, so the window is
    // cut to the quad: a quad of 10..190 and a window of 0..80 leave 10..80.
    const float left = std::max(x0, from);
    const float right = std::min(x1, to);
    // Nothing is left at 0 % or when the window misses the quad. The second test also keeps the
    // divisions below from dividing by zero.
    if (!(right > left) || !(x1 > x0)) {
        return;
    }
    // Texture coordinates are affine across the quad, so the cut edges take the blend of
    // the corners at their place along the width; this holds for rotated frames too.
    const float f0 = (left - x0) / (x1 - x0);
    const float f1 = (right - x0) / (x1 - x0);
    // Corners run left, right along one edge and then left, right along the other, so each edge
    // blends its own pair. Positions below keep the same order.
    const Vec2 croppedUvs[4] = {uvs[0].lerp(uvs[1], f0), uvs[0].lerp(uvs[1], f1),
                                uvs[2].lerp(uvs[3], f0), uvs[2].lerp(uvs[3], f1)};
    const Vec2 cropped[4] = {Vec2(left, local[0].y), Vec2(right, local[1].y),
                             Vec2(left, local[2].y), Vec2(right, local[3].y)};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = nodeToWorld.apply(cropped[i]);
    }
    const Color4F color(Color4B(mDisplayedColor, mDisplayedOpacity));
    renderer.addTexturedQuad(&mImage->getTexture()->getImage(), corners, croppedUvs, color,
                             mImage->getBlendMode());
}
