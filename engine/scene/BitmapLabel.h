// BitmapLabel: text drawn from a bitmap font (BitmapFont, an AngelCode `.fnt` file), for
// the game's styled numbers and titles.
//
// Layout is TextLayout's, as for TextLabel (UTF-8, line breaks, wrapping, alignment,
// kerning from the font), done when the text or a setting changes. Characters the font
// lacks take no room and draw nothing. Glyphs draw in the font's page textures: a label
// whose font has one page is one draw call, and so are several such labels in a row.
// The anchor point starts at the centre. Colour and opacity tint the glyphs.
//
// Bad input: a missing or refused font (see BitmapFont) gives a label that draws nothing,
// with the font's one warning.
//
// Ownership: the label retains its font, which retains its pages.
//
// Usage:
//   BitmapLabel* moves = BitmapLabel::create("25", "fonts/moves.fnt");
//   moves->setHorizontalAlignment(TextHAlignment::Center);
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

#include <string>
#include <vector>

class BitmapLabel : public Node {
public:
    static BitmapLabel* create(const std::string& text, const std::string& fontName);
    bool init(const std::string& text, const std::string& fontName);
    using Node::init;

    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    // Another font (cached by name, as for create).
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return mFontName; }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return mOptions.horizontal; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return mOptions.vertical; }
    // As TextLabel::setDimensions / setMaxLineWidth.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return mOptions.dimensions; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return mOptions.maxLineWidth; }

    size_t getLineCount() const { return mLineCount; }
    // Null when the font was refused.
    BitmapFont* getFont() const { return mFont.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    BitmapLabel() = default;

protected:
    ~BitmapLabel() override = default;

private:
    struct Quad {
        Rect rect; // label space
        Vec2 uvs[4];
        const TextureImage* page;
    };

    void relayout();

    std::string mText;
    std::string mFontName;
    RefPtr<BitmapFont> mFont;
    TextLayout::Options mOptions;
    TextLayout::Result mLayout;
    size_t mLineCount = 0;
    std::vector<Quad> mQuads;
};
