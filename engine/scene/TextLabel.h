// TextLabel: a line or block of text in a TrueType font.
//
// Decisions a reader must know:
// - Glyphs come from the GlyphAtlas of the label's font and size (see FontCache), so
//   labels of one font and size, drawn one after the other, cost one draw call together;
//   a label's shadow and outline come from the same page and add no call either.
// - Layout (see TextLayout: UTF-8, line breaks, wrapping, alignment) happens when the text
//   or a layout setting changes, not every frame; drawing only maps the stored quads.
// - The content size is the text block (or the dimensions, when set); the anchor point
//   starts at the centre, so a label's position is the middle of its text.
// - Colour: the text colour (white by default) times the node's displayed colour, with
//   the text colour's alpha times the displayed opacity. Outline and shadow colours mix
//   with the node's the same way.
// - The font size is rounded to whole pixels per design point, the atlas's size.
//
// Bad input: a missing or broken font, or a size out of range, gives a label that draws
// nothing and has an empty content size, with one warning naming the font file (from
// FontCache); invalid UTF-8 shows U+FFFD per bad byte.
//
// Ownership: the label retains its atlas.
//
// Usage:
//   TextLabel* score = TextLabel::create("Score 0", "fonts/DejaVuSans.ttf", 40);
//   score->setHorizontalAlignment(TextHAlignment::Right);
//   score->enableOutline(Color4B(0, 0, 0, 255), 2);
//   layer->addChild(score);
#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/GlyphAtlas.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

#include <string>
#include <vector>

class TextLabel : public Node {
public:
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    using Node::init;

    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    const std::string& getFontName() const { return mFontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return mFontSize; }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return mOptions.horizontal; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return mOptions.vertical; }
    // A fixed block: lines wrap at `width` and align within it, the text aligns
    // vertically within `height`. 0 leaves a side to the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return mOptions.dimensions; }
    // Wraps lines longer than `width` without fixing the block's width (0: never wrap).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return mOptions.maxLineWidth; }

    void setTextColor(const Color4B& color) { mTextColor = color; }
    const Color4B& getTextColor() const { return mTextColor; }
    // A border of `size` pixels (1..GlyphAtlas::MAX_OUTLINE) around every glyph.
    void enableOutline(const Color4B& color, int size);
    void disableOutline();
    // A copy of the text (outline included) behind it, moved by `offset` points.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128),
                      const Vec2& offset = Vec2(2.0f, -2.0f));
    void disableShadow() { mShadow = false; }

    size_t getLineCount() const { return mLineCount; }
    // The atlas the label draws from; null when its font failed.
    GlyphAtlas* getAtlas() const { return mAtlas.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    TextLabel() = default;

protected:
    ~TextLabel() override = default;

private:
    struct Quad {
        Rect rect; // label space
        const GlyphPage* page;
        int pageX;
        int pageY;
        int width;
        int height;
    };

    void relayout();
    void addQuad(std::vector<Quad>& quads, const GlyphAtlas::Glyph& glyph, const Vec2& pen);
    void drawQuads(Renderer& renderer, const AffineTransform& nodeToWorld,
                   const std::vector<Quad>& quads, const Color4B& color, const Vec2& offset);

    std::string mText;
    std::string mFontName;
    float mFontSize = 0.0f;
    RefPtr<GlyphAtlas> mAtlas;
    TextLayout::Options mOptions;
    TextLayout::Result mLayout; // kept to reuse its storage
    size_t mLineCount = 0;

    Color4B mTextColor;
    bool mOutline = false;
    int mOutlineSize = 0;
    Color4B mOutlineColor{0, 0, 0, 255};
    bool mShadow = false;
    Color4B mShadowColor{0, 0, 0, 128};
    Vec2 mShadowOffset{2.0f, -2.0f};

    std::vector<Quad> mFill;
    std::vector<Quad> mBorder; // outline glyphs, when the outline is on
};
