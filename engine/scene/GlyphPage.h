// GlyphPage: the pixels that rasterised glyphs are packed into, shared by the glyph atlases
// of every font and size, so that all the text on a screen can come from one texture.
//
// Two kinds:
// - A page of its own (create): a texture of its own that starts at FIRST_SIDE a side and
//   doubles its shorter side up to MAX_SIDE when full; glyphs keep their pixel position.
// - A page in a frame (createInFrame): the rectangle of an atlas frame the asset pipeline
//   left empty, so glyphs land in the same texture as the art around the text and share
//   its draw calls. It never grows; the texture's image keeps the glyphs as its overlay
//   (TextureImage), so the atlas texture itself still decodes from its file.
//
// Glyphs are packed in shelves (rows of similar height). Coverage is kept one byte a
// pixel; the texture holds white with that coverage as alpha (premultiplied), so a label's
// colour tints it. New glyphs reach the texture on commit().
//
// Ownership: each glyph atlas that places glyphs here retains the page; the page retains
// its texture.
//
// Bad input: a frame that is missing, rotated or smaller than a glyph's padding gives null
// from createInFrame; allocate() says false when nothing more fits.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Texture.h"

#include <cstdint>
#include <vector>

class SpriteFrame;

class GlyphPage : public RefCounted {
public:
    static constexpr int FIRST_SIDE = 256;
    static constexpr int MAX_SIDE = 2048;

    static GlyphPage* create();
    static GlyphPage* createInFrame(SpriteFrame* frame);

    // Finds room for a w × h bitmap; (x, y) is its top-left pixel in the texture. A page of
    // its own grows when full; false when nothing fits any more.
    bool allocate(int w, int h, int& x, int& y);
    // The coverage byte of texture pixel (x, y), which must lie in a rectangle allocate()
    // gave; rows are getCoverageStride() bytes apart. Writing marks the page for commit.
    uint8_t* coverageAt(int x, int y);
    int getCoverageStride() const { return mWidth; }

    // Sends glyphs written since the last commit to the texture.
    void commit();

    Texture* getTexture() const { return mTexture.get(); }
    // The texture's size, which texture coordinates are fractions of (a page of its own that
    // grew has it from the next commit on).
    int getTextureWidth() const;
    int getTextureHeight() const;
    bool isInFrame() const { return mInFrame; }

    // Public for the create pattern; pages die by release().
    GlyphPage() = default;
    bool init();
    bool init(SpriteFrame* frame);

protected:
    ~GlyphPage() override = default;

private:
    struct Shelf {
        int y;
        int height;
        int nextX;
    };

    bool grow();

    // The rectangle this page fills, in texture pixels.
    int mOriginX = 0;
    int mOriginY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mInFrame = false;
    std::vector<uint8_t> mCoverage; // mWidth × mHeight
    std::vector<Shelf> mShelves;
    bool mDirty = false;
    RefPtr<Texture> mTexture;
};
