// Texture: an image the renderer can draw, made from a PNG or from pixels in memory.
//
// The texture holds its pixels (premultiplied RGBA, see engine/render/Renderer.h) in a
// TextureImage, which is what draw commands point at; a GPU backend keeps its own copy
// and its handle there. The headless host never uploads anything, so a texture costs no
// GPU work until a GL backend draws it.
//
// Ownership: reference counted. Sprites and sprite frames retain the texture they show;
// TextureCache retains the textures it loaded. A label that redraws its glyphs changes the
// pixels through updatePixels; the backend uploads them again before the next draw.
//
// Bad input: PNG or JPEG data that does not decode (truncated, neither format, larger than
// TextureImage::MAX_SIDE a side) gives null from createFromFileData with one warning naming
// the file and the fault; pixels whose size does not match give null without touching memory.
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
    // The bytes of a PNG or JPEG file (told apart by their first bytes). `name` is only
    // used in the warning when the data does not decode.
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
