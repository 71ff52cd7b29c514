// SpriteFrame: one named image inside a texture (usually an atlas): where it lies, how it
// was trimmed and whether it was stored turned.
//
// Geometry, in texture pixels with y down from the top of the image (as in the PNG):
// - `rect`: the top-left corner of the image's region and its size as shown (trimmed, not
//   turned). A rotated frame is stored turned a quarter turn clockwise, so its region in
//   the texture is rect.size.height wide and rect.size.width tall.
// - `offset`: in points, x right and y up, from the centre of the original image to the
//   centre of the trimmed one.
// - `originalSize`: the untrimmed image, which is the content size of a sprite showing it.
//
// Ownership: a frame retains its texture.
//
// Bad input: a null texture, a size that is not positive or a region that does not lie
// inside the texture gives null with one warning naming the frame.
#pragma once

#include "engine/core/Rect.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Texture.h"

#include <string>

class SpriteFrame : public RefCounted {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize, const std::string& name = std::string());
    // The whole texture, untrimmed.
    static SpriteFrame* create(Texture* texture, const std::string& name = std::string());

    const std::string& getName() const { return mName; }
    Texture* getTexture() const { return mTexture.get(); }
    const Rect& getRect() const { return mRect; }
    bool isRotated() const { return mRotated; }
    const Vec2& getOffset() const { return mOffset; }
    const Size& getOriginalSize() const { return mOriginalSize; }

    // Texture coordinates of the shown image's corners: bottom-left, bottom-right,
    // top-left, top-right (turned back for rotated frames).
    void getCornerUvs(Vec2 uvs[4]) const;
    // The same for any region of a texture of `textureSize` pixels.
    static void computeCornerUvs(const Rect& rect, bool rotated, const Size& textureSize,
                                 Vec2 uvs[4]);

    // Public for the create pattern; frames die by release().
    SpriteFrame() = default;

protected:
    ~SpriteFrame() override = default;

private:
    std::string mName;
    RefPtr<Texture> mTexture;
    Rect mRect;
    bool mRotated = false;
    Vec2 mOffset;
    Size mOriginalSize;
};
