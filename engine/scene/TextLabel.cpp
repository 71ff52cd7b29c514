/*
 * Turns a string into textured quads and draws them in up to three passes. Changes to the text,
 * font size, alignment, dimensions, wrap width or outline size end in relayout, which runs
 * TextLayout and stores the quads in mFill and, for the outline, mBorder; colours and the shadow
 * are applied in draw. drawQuads maps the stored quads into world space and hands them to the
 * renderer. The quads point at pages of mAtlas, so they have to be rebuilt whenever the atlas
 * changes.
 */
#include "engine/scene/TextLabel.h"

#include "engine/render/Renderer.h"
#include "engine/scene/FontCache.h"

#include <algorithm>
#include <cmath>

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<TextLabel>(text, fontName, fontSize);
}

bool TextLabel::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    mText = text;
    mFontName = fontName;
    // Comes last because it fetches the atlas by mFontName and runs the first layout on mText.
    setFontSize(fontSize);
    return true;
}

void TextLabel::setString(const std::string& text) {
    if (text == mText) {
        return;
    }
    mText = text;
    relayout();
}

// Keeps the size as asked but looks the atlas up by the nearest whole pixel, so 39.6 gives the 40
// atlas; NaN and infinities become 0. The layout has to follow at once, since the stored quads
// still point at pages of the previous atlas.
void TextLabel::setFontSize(float fontSize) {
    mFontSize = fontSize;
    // Clamped only so that the conversion is defined; the cache refuses what is out of range.
    const float bounded =
        std::isfinite(fontSize) ? std::min(std::max(fontSize, -1e6f), 1e6f) : 0.0f;
    const int pixels = static_cast<int>(std::lround(bounded));
    mAtlas = FontCache::getInstance().getAtlas(mFontName, pixels);
    relayout();
}

void TextLabel::setHorizontalAlignment(TextHAlignment alignment) {
    mOptions.horizontal = alignment;
    relayout();
}

void TextLabel::setVerticalAlignment(TextVAlignment alignment) {
    mOptions.vertical = alignment;
    relayout();
}

void TextLabel::setDimensions(float width, float height) {
    // Negative and NaN sides become 0, because std::max keeps its first argument unless the second
    // is greater.
    mOptions.dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void TextLabel::setMaxLineWidth(float width) {
    mOptions.maxLineWidth = std::max(0.0f, width);
    relayout();
}

void TextLabel::enableOutline(const Color4B& color, int size) {
    mOutlineColor = color;
    const int clamped = std::min(std::max(size, 0), GlyphAtlas::MAX_OUTLINE);
    // A new colour alone needs no layout, since draw reads it each time. A size of 0 or less
    // switches the outline off.
    const bool changed = (clamped > 0) != mOutline || clamped != mOutlineSize;
    mOutline = clamped > 0;
    mOutlineSize = clamped;
    if (changed) {
        relayout();
    }
}

void TextLabel::disableOutline() {
    if (mOutline) {
        mOutline = false;
        mOutlineSize = 0;
        relayout();
    }
}

void TextLabel::enableShadow(const Color4B& color, const Vec2& offset) {
    mShadow = true;
    mShadowColor = color;
    mShadowOffset = offset;
}

void TextLabel::addQuad(std::vector<Quad>& quads, const GlyphAtlas::Glyph& glyph, const Vec2& pen) {
    if (!glyph.drawn) {
        return;
    }
    // The pen is on the baseline with y upwards: pen.y 20, glyph top 12 and height 15 give a
    // rectangle from y 17 to 32.
    const float left = pen.x + static_cast<float>(glyph.left);
    const float top = pen.y + static_cast<float>(glyph.top);
    const float width = static_cast<float>(glyph.width);
    const float height = static_cast<float>(glyph.height);
    quads.push_back({Rect(left, top - height, width, height), glyph.page, glyph.pageX, glyph.pageY,
                     glyph.width, glyph.height});
}

void TextLabel::relayout() {
    mFill.clear();
    mBorder.clear();
    if (!mAtlas) {
        mLineCount = 0;
        setContentSize(mOptions.dimensions);
        return;
    }
    TextLayout::layout(TextLayout::decodeUtf8(mText), *mAtlas, mOptions, mLayout);
    for (const TextLayout::Placement& placement : mLayout.placements) {
        addQuad(mFill, mAtlas->getGlyph(placement.codepoint), placement.pen);
        if (mOutline) {
            addQuad(mBorder, mAtlas->getGlyph(placement.codepoint, mOutlineSize), placement.pen);
        }
    }
    mLineCount = mLayout.lineCount;
    setContentSize(mLayout.size);
}

void TextLabel::drawQuads(Renderer& renderer, const AffineTransform& nodeToWorld,
                          const std::vector<Quad>& quads, const Color4B& color,
                          const Vec2& offset) {
    // The product of two 0..255 channels is divided by 255 × 255 = 65025, so 200 times 255 gives
    // about 0.784.
    const Color4F tint(
        color.r * mDisplayedColor.r / 65025.0f, color.g * mDisplayedColor.g / 65025.0f,
        color.b * mDisplayedColor.b / 65025.0f, color.a * mDisplayedOpacity / 65025.0f);
    for (const Quad& q : quads) {
        // Glyphs placed before a page filled up stay where they are: each quad names its own.
        const TextureImage* texture = &q.page->getTexture()->getImage();
        const float pageWidth = static_cast<float>(q.page->getTextureWidth());
        const float pageHeight = static_cast<float>(q.page->getTextureHeight());
        const float x0 = q.rect.getMinX() + offset.x;
        const float x1 = q.rect.getMaxX() + offset.x;
        const float y0 = q.rect.getMinY() + offset.y;
        const float y1 = q.rect.getMaxY() + offset.y;
        const Vec2 corners[4] = {nodeToWorld.apply(Vec2(x0, y0)), nodeToWorld.apply(Vec2(x1, y0)),
                                 nodeToWorld.apply(Vec2(x0, y1)), nodeToWorld.apply(Vec2(x1, y1))};
        const float u0 = q.pageX / pageWidth;
        const float u1 = (q.pageX + q.width) / pageWidth;
        const float v0 = q.pageY / pageHeight;
        const float v1 = (q.pageY + q.height) / pageHeight;
        // Page rows count downwards while label y grows upwards, so the bottom corners take v1.
        // The order has to match corners: bottom left, bottom right, top left, top right.
        const Vec2 uvs[4] = {Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)};
        renderer.addTexturedQuad(texture, corners, uvs, tint);
    }
}

void TextLabel::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!mAtlas || !mAtlas->getTexture() || mFill.empty()) {
        return;
    }
    // New glyphs reach their pages' textures when a label is first drawn with them, not at
    // each layout: a screen that lays out forty labels before its first frame fills the
    // shared page once, and a run that never draws never fills it.
    mAtlas->commit();
    // The passes run back to front: shadow, outline, fill. With an outline the shadow is cast from
    // the border quads, so it has the outlined shape.
    const std::vector<Quad>& outer = mOutline ? mBorder : mFill;
    if (mShadow) {
        drawQuads(renderer, nodeToWorld, outer, mShadowColor, mShadowOffset);
    }
    if (mOutline) {
        drawQuads(renderer, nodeToWorld, mBorder, mOutlineColor, Vec2());
    }
    drawQuads(renderer, nodeToWorld, mFill, mTextColor, Vec2());
}
