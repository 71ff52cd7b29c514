// Button: a push button with images for its normal, pressed and disabled looks and an
// optional TrueType title.
//
// A click is a touch that began on the button and ends on it (see Control): dragging off
// cancels the press. While pressed the button shows its pressed image; without one, it
// scales its image and title by the pressed scale when that is not 1, and otherwise draws
// the normal image darker. Disabled, it shows its disabled image, or the normal one
// greyed, and ignores touches.
//
// The images and the title are drawn by the button itself, not as children, so the
// button's children are only what the game or a layout put there (a label, an icon), and
// scaling the button (the game pulses some) scales everything together. The images are
// stretched over the content size, which is the normal image's size until one is set.
//
// Ownership: the button retains its images and its title label.
//
// Bad input: an image name that is neither a frame nor a PNG keeps the previous image and
// returns false, with one warning per name (ImageFinder); a missing title font draws no
// title (FontCache warns once). A pressed scale that is not a finite number in 0.1..10 is
// refused.
//
// Usage:
//   Button* play = Button::create("images/plist/UI/btn_green.png");
//   play->setTitleText("Play");
//   play->setClickCallback([](Control*) { startLevel(); });
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Control.h"

#include <string>

class SpriteFrame;

class Button : public Control {
public:
    static constexpr float DEFAULT_TITLE_SIZE = 24.0f;

    static Button* create();
    // Empty names leave that look out.
    static Button* create(const std::string& normal, const std::string& pressed = std::string(),
                          const std::string& disabled = std::string());
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    bool setNormalImage(const std::string& name);
    void setNormalImage(SpriteFrame* frame);
    bool setPressedImage(const std::string& name);
    void setPressedImage(SpriteFrame* frame);
    bool setDisabledImage(const std::string& name);
    void setDisabledImage(SpriteFrame* frame);

    // An empty text removes the title.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return mTitleText; }
    void setTitleFont(const std::string& fontName, float fontSize);
    void setTitleColor(const Color4B& color);
    // Null until a title is set.
    TextLabel* getTitleLabel() const { return mTitle.get(); }

    void setPressedScale(float scale);
    float getPressedScale() const { return mPressedScale; }

    // A size set here stays; images stretch over it.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Button() = default;

protected:
    ~Button() override = default;

private:
    void setImage(RefPtr<Sprite>& slot, SpriteFrame* frame);
    void updateTitle();

    RefPtr<Sprite> mNormal;
    RefPtr<Sprite> mPressed;
    RefPtr<Sprite> mDisabled;
    RefPtr<TextLabel> mTitle;
    std::string mTitleText;
    std::string mTitleFont;
    float mTitleSize = DEFAULT_TITLE_SIZE;
    Color4B mTitleColor;
    float mPressedScale = 1.0f;
    bool mSizeSet = false;
};
