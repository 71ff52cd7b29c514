/*
 * Builds checked descriptions of texture regions and turns a region into texture coordinates.
 * Frames made by create have a texture, so getCornerUvs uses mTexture without a test. The
 * whole-texture overload goes through the other one and gets its checks. The coordinate arithmetic
 * is static and needs no frame, so a sprite showing a bare rectangle shares it.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize,
                                 const std::string& name) {
    if (!texture) {
        LOG_WARNING("sprite", "frame '%s' has no texture", name.c_str());
        return nullptr;
    }
    // The size is that of the image as shown, so a rotated frame swaps its sides for the bounds
    // test: a 30 x 50 image covers 50 x 30 texture pixels.
    const float regionWidth = rotated ? rect.size.height : rect.size.width;
    const float regionHeight = rotated ? rect.size.width : rect.size.height;
    // Written so that NaN fails every test.
    const bool sizesOk = rect.size.width > 0.0f && rect.size.height > 0.0f &&
                         originalSize.width > 0.0f && originalSize.height > 0.0f;
    // A region may touch the far edge: x 96 plus width 32 passes in a texture 128 wide.
    const bool inside = rect.origin.x >= 0.0f && rect.origin.y >= 0.0f &&
                        rect.origin.x + regionWidth <= static_cast<float>(texture->getWidth()) &&
                        rect.origin.y + regionHeight <= static_cast<float>(texture->getHeight());
    // NaN alone differs from itself, so this rejects a NaN offset and accepts zero and negative
    // ones.
    if (!sizesOk || !inside || !(offset.x == offset.x) || !(offset.y == offset.y)) {
        LOG_WARNING("sprite",
                    "frame '%s': region {{%g,%g},{%g,%g}}%s does not lie inside its %d x %d "
                    "texture or has no size",
                    name.c_str(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
                    rotated ? " (rotated)" : "", texture->getWidth(), texture->getHeight());
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->mName = name;
    frame->mTexture = texture;
    frame->mRect = rect;
    frame->mRotated = rotated;
    frame->mOffset = offset;
    frame->mOriginalSize = originalSize;
    // The caller gets an autoreleased frame and must retain it to keep it.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const std::string& name) {
    if (!texture) {
        LOG_WARNING("sprite", "frame '%s' has no texture", name.c_str());
        return nullptr;
    }
    const Size size = texture->getContentSize();
    // A texture of zero size fails the size test there, so the result is null as well.
    return create(texture, Rect(Vec2(), size), false, Vec2(), size, name);
}

void SpriteFrame::getCornerUvs(Vec2 uvs[4]) const {
    computeCornerUvs(mRect, mRotated, mTexture->getContentSize(), uvs);
}

void SpriteFrame::computeCornerUvs(const Rect& rect, bool rotated, const Size& textureSize,
                                   Vec2 uvs[4]) {
    const float left = rect.origin.x / textureSize.width;
    const float top = rect.origin.y / textureSize.height;
    if (!rotated) {
        // With v running down, a 64 x 32 region at (32, 64) in a 128 x 128 texture spans u 0.25 to
        // 0.75 and v 0.5 to 0.75, so the bottom-left corner gets (0.25, 0.75).
        const float right = (rect.origin.x + rect.size.width) / textureSize.width;
        const float bottom = (rect.origin.y + rect.size.height) / textureSize.height;
        uvs[0] = Vec2(left, bottom);
        uvs[1] = Vec2(right, bottom);
        uvs[2] = Vec2(left, top);
        uvs[3] = Vec2(right, top);
        return;
    }
    // Stored a quarter turn clockwise: the image's top row runs down the region's right
    // column, so its top-left corner is the region's top-right one, and so on round.
    const float right = (rect.origin.x + rect.size.height) / textureSize.width;
    // A rotated 30 x 50 image at the origin of a 100 x 100 texture has right 0.5 and bottom 0.3,
    // so its top-left corner reads (0.5, 0).
    const float bottom = (rect.origin.y + rect.size.width) / textureSize.height;
    uvs[0] = Vec2(left, top);     // bottom-left  -> region top-left
    uvs[1] = Vec2(left, bottom);  // bottom-right -> region bottom-left
    uvs[2] = Vec2(right, top);    // top-left     -> region top-right
    uvs[3] = Vec2(right, bottom); // top-right    -> region bottom-right
}
