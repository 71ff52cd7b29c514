/*
 * Keeps a list of textured quads in label space, one for each drawable glyph, and sends them to
 * the renderer. Setters store their value and call relayout, which rebuilds the list and the
 * content size. Drawing only applies the node's transform and tint, so moving or recolouring a
 * label costs no new layout.
 */
#include "engine/scene/BitmapLabel.h"

#include "engine/render/Renderer.h"

#include <algorithm>

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fontName) {
    return createAutoreleased<BitmapLabel>(text, fontName);
}

bool BitmapLabel::init(const std::string& text, const std::string& fontName) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    mText = text;
    // Comes after mText is set because it runs the first layout. A refused font does not make init
    // fail.
    setFontName(fontName);
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == mText) {
        return;
    }
    mText = text;
    relayout();
}

void BitmapLabel::setFontName(const std::string& fontName) {
    mFontName = fontName;
    // The quads still point at images of the previous font's pages here, so relayout has to run
    // before the next draw.
    mFont = BitmapFont::load(fontName);
    for (int page = 0; mFont && page < mFont->getPageCount(); ++page) {
        if (const Texture* texture = mFont->getPage(page)) {
            texture->prefetch();
        }
    }
    relayout();
}

void BitmapLabel::setHorizontalAlignment(TextHAlignment alignment) {
    mOptions.horizontal = alignment;
    relayout();
}

void BitmapLabel::setVerticalAlignment(TextVAlignment alignment) {
    mOptions.vertical = alignment;
    relayout();
}

void BitmapLabel::setDimensions(float width, float height) {
    mOptions.dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void BitmapLabel::setMaxLineWidth(float width) {
    mOptions.maxLineWidth = std::max(0.0f, width);
    relayout();
}

void BitmapLabel::relayout() {
    mQuads.clear();
    if (!mFont) {
        mLineCount = 0;
        // Without a font the label still takes up the dimensions it was given.
        setContentSize(mOptions.dimensions);
        return;
    }
    TextLayout::layout(TextLayout::decodeUtf8(mText), *mFont, mOptions, mLayout);
    const float base = static_cast<float>(mFont->getBase());
    for (const TextLayout::Placement& placement : mLayout.placements) {
        const BitmapFont::Glyph* glyph = mFont->findGlyph(placement.codepoint);
        if (!glyph || !glyph->drawn) {
            continue;
        }
        const Texture* page = mFont->getPage(glyph->page);
        const float pageWidth = static_cast<float>(page->getWidth());
        const float pageHeight = static_cast<float>(page->getHeight());
        // The font measures from the top of the line; the layout gives the baseline.
        const float top = placement.pen.y + base - static_cast<float>(glyph->yOffset);
        const float left = placement.pen.x + static_cast<float>(glyph->xOffset);
        Quad quad;
        // y runs up in label space. With the pen at 40, base 26 and yOffset 6, top is 60, and a
        // glyph 20 high has its lower edge at 40, on the baseline.
        quad.rect = Rect(left, top - glyph->height, static_cast<float>(glyph->width),
                         static_cast<float>(glyph->height));
        const float u0 = glyph->x / pageWidth;
        const float u1 = (glyph->x + glyph->width) / pageWidth;
        const float v0 = glyph->y / pageHeight;
        const float v1 = (glyph->y + glyph->height) / pageHeight;
        // Page rows count down from the top, so v1 is the glyph's lower edge. The order is bottom
        // left, bottom right, top left, top right, and must match the corners in draw.
        quad.uvs[0] = Vec2(u0, v1);
        quad.uvs[1] = Vec2(u1, v1);
        quad.uvs[2] = Vec2(u0, v0);
        quad.uvs[3] = Vec2(u1, v0);
        // A bare pointer, kept valid by mFont, which retains the page.
        quad.page = &page->getImage();
        mQuads.push_back(quad);
    }
    mLineCount = mLayout.lineCount;
    setContentSize(mLayout.size);
}

void BitmapLabel::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (mQuads.empty()) {
        return;
    }
    const Color4F tint(mDisplayedColor.r / 255.0f, mDisplayedColor.g / 255.0f,
                       mDisplayedColor.b / 255.0f, mDisplayedOpacity / 255.0f);
    for (const Quad& q : mQuads) {
        const Vec2 corners[4] = {nodeToWorld.apply(Vec2(q.rect.getMinX(), q.rect.getMinY())),
                                 nodeToWorld.apply(Vec2(q.rect.getMaxX(), q.rect.getMinY())),
                                 nodeToWorld.apply(Vec2(q.rect.getMinX(), q.rect.getMaxY())),
                                 nodeToWorld.apply(Vec2(q.rect.getMaxX(), q.rect.getMaxY()))};
        renderer.addTexturedQuad(q.page, corners, q.uvs, tint);
    }
}
