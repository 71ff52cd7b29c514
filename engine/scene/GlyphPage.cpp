/*
 * Packs glyph bitmaps into one coverage buffer and copies that buffer to a texture. allocate()
 * gives out places on horizontal shelves, coverageAt() gives the memory to write to and marks the
 * page changed, and commit() sends the whole buffer when it is marked. A page either has its own
 * texture and can grow, or covers a fixed frame inside an existing one. Positions handed out are
 * texture pixels, so a frame's origin is added in allocate() and subtracted again in coverageAt().
 */
#include "engine/scene/GlyphPage.h"

#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// A shelf is reused for a glyph at most this much shorter, to waste little height.
constexpr float kShelfSlack = 1.4f;

} // namespace

GlyphPage* GlyphPage::create() {
    return createAutoreleased<GlyphPage>();
}

GlyphPage* GlyphPage::createInFrame(SpriteFrame* frame) {
    return createAutoreleased<GlyphPage>(frame);
}

bool GlyphPage::init() {
    mWidth = FIRST_SIDE;
    mHeight = FIRST_SIDE;
    mCoverage.assign(static_cast<size_t>(FIRST_SIDE) * FIRST_SIDE, 0);
    mDirty = true;
    commit();
    return true;
}

bool GlyphPage::init(SpriteFrame* frame) {
    if (!frame || !frame->getTexture() || frame->isRotated()) {
        return false;
    }
    const Rect& rect = frame->getRect();
    const int x = static_cast<int>(std::lround(rect.origin.x));
    const int y = static_cast<int>(std::lround(rect.origin.y));
    const int w = static_cast<int>(std::lround(rect.size.width));
    const int h = static_cast<int>(std::lround(rect.size.height));
    Texture* texture = frame->getTexture();
    if (w < 4 || h < 4 || x < 0 || y < 0 || x + w > texture->getWidth() ||
        y + h > texture->getHeight()) {
        return false;
    }
    mOriginX = x;
    mOriginY = y;
    mWidth = w;
    mHeight = h;
    mInFrame = true;
    mCoverage.assign(static_cast<size_t>(w) * h, 0);
    mTexture = texture;
    return true;
}

int GlyphPage::getTextureWidth() const {
    // A page in a frame reports the whole texture's size. One with its own texture reports its
    // buffer's size, which is ahead of the texture between grow() and commit().
    return mInFrame && mTexture ? mTexture->getWidth() : mWidth;
}

int GlyphPage::getTextureHeight() const {
    return mInFrame && mTexture ? mTexture->getHeight() : mHeight;
}

bool GlyphPage::allocate(int w, int h, int& x, int& y) {
    if (w > mWidth && (mInFrame || w > MAX_SIDE)) {
        return false;
    }
    for (;;) {
        for (Shelf& shelf : mShelves) {
            // A shelf 20 high takes a glyph 15 high (15 * 1.4 = 21) but not one 14 high (19.6),
            // which needs another shelf.
            if (h <= shelf.height && static_cast<float>(shelf.height) <= h * kShelfSlack &&
                shelf.nextX + w <= mWidth) {
                x = mOriginX + shelf.nextX;
                y = mOriginY + shelf.y;
                shelf.nextX += w;
                return true;
            }
        }
        const int nextY = mShelves.empty() ? 0 : mShelves.back().y + mShelves.back().height;
        if (nextY + h <= mHeight && w <= mWidth) {
            mShelves.push_back({nextY, h, w});
            x = mOriginX;
            y = mOriginY + nextY;
            return true;
        }
        // After growing, the search starts again, since a wider page also gives the existing
        // shelves room.
        if (mInFrame || !grow()) {
            return false;
        }
    }
}

uint8_t* GlyphPage::coverageAt(int x, int y) {
    mDirty = true;
    // With origin (100, 40) and width 64, pixel (103, 42) is byte 2 * 64 + 3 = 131. The pointer
    // holds until the page grows.
    return &mCoverage[static_cast<size_t>(y - mOriginY) * mWidth + (x - mOriginX)];
}

bool GlyphPage::grow() {
    int width = mWidth;
    int height = mHeight;
    // The sides double in turn, width first: S x S, 2S x S, 2S x 2S.
    if (width <= height && width < MAX_SIDE) {
        width *= 2;
    } else if (height < MAX_SIDE) {
        height *= 2;
    } else {
        return false;
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    // Copied row by row because the stride may change; each glyph keeps its x and y.
    for (int row = 0; row < mHeight; ++row) {
        std::copy_n(&mCoverage[static_cast<size_t>(row) * mWidth], mWidth,
                    &coverage[static_cast<size_t>(row) * width]);
    }
    mCoverage = std::move(coverage);
    mWidth = width;
    mHeight = height;
    mDirty = true;
    return true;
}

void GlyphPage::commit() {
    if (!mDirty) {
        return;
    }
    std::vector<uint8_t> rgba(mCoverage.size() * 4);
    for (size_t i = 0; i < mCoverage.size(); ++i) {
        const uint8_t c = mCoverage[i];
        rgba[i * 4 + 0] = c;
        rgba[i * 4 + 1] = c;
        rgba[i * 4 + 2] = c;
        rgba[i * 4 + 3] = c;
    }
    if (mInFrame) {
        mTexture->setOverlay(mOriginX, mOriginY, mWidth, mHeight, std::move(rgba));
    } else if (mTexture) {
        mTexture->updatePixels(mWidth, mHeight, std::move(rgba),
                               TextureImage::Alpha::Premultiplied);
    } else {
        mTexture =
            Texture::create(mWidth, mHeight, std::move(rgba), TextureImage::Alpha::Premultiplied);
    }
    mDirty = false;
}
