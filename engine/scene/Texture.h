// Texture: an image the renderer can draw, made from an image file or from pixels in memory.
//
// The texture holds its image (premultiplied RGBA, see engine/render/Renderer.h) in a
// TextureImage, which is what draw commands point at; a GPU backend keeps its own copy
// and its handle there. A texture made from a file knows its size from the file's header
// and decodes its pixels only when a renderer needs them (prefetch starts that on a worker
// thread as soon as a node shows it), then lets them go once the GPU has them: a headless
// run, whose renderer reads no pixels, decodes nothing at all.
//
// Ownership: reference counted. Sprites and sprite frames retain the texture they show;
// TextureCache retains the textures it loaded. A label that redraws its glyphs changes the
// pixels through updatePixels; the backend uploads them again before the next draw.
//
// Bad input: a file whose header is not that of a texture file, a PNG or a JPEG (or whose
// size is 0 or larger than TextureImage::MAX_SIDE a side) gives null from createFromFile
// with one warning naming the file and the fault; a body damaged past the header is found
// when the pixels are first needed, warned about once, and the texture draws as nothing.
// Pixels whose size does not match give null without touching memory.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/core/Size.h"
#include "engine/render/TextureImage.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture : public RefCounted {
public:
    // `rgba`: width × height × 4 bytes, top row first.
    static Texture* create(int width, int height, std::vector<uint8_t> rgba,
                           TextureImage::Alpha alpha = TextureImage::Alpha::Straight);
    // The file at `path` (a full path); `name`, its asset name, names it in warnings.
    // Reads the file's header only.
    static Texture* createFromFile(const std::string& path, const std::string& name);
    // The bytes of an image file already in memory (any format ImageCodec reads), decoded
    // now and kept; `name` is only used in the warning when they do not decode.
    static Texture* createFromFileData(const std::vector<uint8_t>& data, const std::string& name);

    int getWidth() const { return mImage.getWidth(); }
    int getHeight() const { return mImage.getHeight(); }
    // The size in points (one point per pixel: the art is drawn for the design size).
    Size getContentSize() const {
        return Size(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    }
    const TextureImage& getImage() const { return mImage; }
    // Replaces the pixels (same rules as create); false leaves the texture as it was.
    bool updatePixels(int width, int height, std::vector<uint8_t> rgba,
                      TextureImage::Alpha alpha = TextureImage::Alpha::Straight);

    // Lays `rgba` (premultiplied) over the rectangle at (x, y) of the image: glyphs drawn at
    // run time into space an atlas page left free (see TextureImage). False when it does
    // not fit.
    bool setOverlay(int x, int y, int width, int height, std::vector<uint8_t> rgba) {
        return mImage.setOverlay(x, y, width, height, std::move(rgba));
    }

    // A node is about to show this texture: when the installed renderer reads pixels,
    // a file's pixels start decoding in the background now.
    void prefetch() const;

    // The name the texture was loaded under (empty for textures made from pixels).
    const std::string& getName() const { return mName; }

    // Public for the create pattern; textures die by release().
    Texture() = default;

protected:
    ~Texture() override = default;

private:
    TextureImage mImage;
    std::string mName;
};
