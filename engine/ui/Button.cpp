/*
 * Chooses, at each draw, which image stands for the button's current state, and draws the title
 * over it with the same scale and shade. Setters only store images, text and numbers; the enabled
 * and pressed state comes from Control and is read in draw, so a state change needs no refresh
 * here. Image names are resolved to frames first and then go through the same path as frames given
 * directly. The title label is built lazily by updateTitle and thrown away when its font changes.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/ui/ImageFinder.h"

#include <cmath>

namespace {

const char* const kTag = "Button";

// How much darker the normal image draws while pressed, and how grey while disabled, when
// the button has no image of its own for that look.
constexpr uint8_t kPressedShade = 180;
constexpr uint8_t kDisabledShade = 128;
constexpr uint8_t kNoShade = 255;

} // namespace

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    return createAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Control::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// An image that cannot be found does not fail the creation: the results of the setters are ignored
// and the button comes up without that look.
bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
    if (!init()) {
        return false;
    }
    if (!normal.empty()) {
        setNormalImage(normal);
    }
    if (!pressed.empty()) {
        setPressedImage(pressed);
    }
    if (!disabled.empty()) {
        setDisabledImage(disabled);
    }
    return true;
}

bool Button::setNormalImage(const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, kTag);
    // A failed lookup stops here, because passing null on would clear the current image.
    if (frame) {
        setNormalImage(frame);
    }
    return frame != nullptr;
}

void Button::setNormalImage(SpriteFrame* frame) {
    setImage(mNormal, frame);
    // Goes to Node directly: the button's own setContentSize would set mSizeSet, and later images
    // could no longer change the size. A null frame makes the size zero.
    if (!mSizeSet) {
        Node::setContentSize(mNormal ? mNormal->getContentSize() : Size());
    }
}

bool Button::setPressedImage(const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, kTag);
    if (frame) {
        setPressedImage(frame);
    }
    return frame != nullptr;
}

void Button::setPressedImage(SpriteFrame* frame) {
    setImage(mPressed, frame);
}

bool Button::setDisabledImage(const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, kTag);
    if (frame) {
        setDisabledImage(frame);
    }
    return frame != nullptr;
}

void Button::setDisabledImage(SpriteFrame* frame) {
    setImage(mDisabled, frame);
}

void Button::setTitleText(const std::string& text) {
    mTitleText = text;
    updateTitle();
}

void Button::setTitleFont(const std::string& fontName, float fontSize) {
    mTitleFont = fontName;
    mTitleSize = fontSize;
    // An existing label is only ever given new text, so a new font or size needs a new label; the
    // text and colour are kept in members and applied again.
    mTitle.reset();
    updateTitle();
}

void Button::setTitleColor(const Color4B& color) {
    // Remembered even without a label, for updateTitle to apply when it makes one.
    mTitleColor = color;
    if (mTitle) {
        mTitle->setTextColor(color);
    }
}

void Button::setPressedScale(float scale) {
    // The negated range test also refuses NaN, which fails every comparison.
    if (!(scale >= 0.1f && scale <= 10.0f)) {
        LOG_WARNING(kTag, "pressed scale %g refused (0.1..10), keeping %g",
                    static_cast<double>(scale), static_cast<double>(mPressedScale));
        return;
    }
    mPressedScale = scale;
}

void Button::setContentSize(const Size& size) {
    mSizeSet = true;
    Node::setContentSize(size);
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Sprite* image = mNormal.get();
    uint8_t shade = kNoShade;
    float scale = 1.0f;
    // Disabled is tested before pressed, so it decides the look if both could apply. A state with
    // its own image leaves scale and shade neutral, for the title as well.
    if (!isEnabled()) {
        if (mDisabled) {
            image = mDisabled.get();
        } else {
            shade = kDisabledShade;
        }
    } else if (isPressed()) {
        if (mPressed) {
            image = mPressed.get();
        } else if (mPressedScale != 1.0f) {
            scale = mPressedScale;
        } else {
            shade = kPressedShade;
        }
    }
    if (image) {
        drawImage(renderer, nodeToWorld, image, scale, shade);
    }
    if (mTitle) {
        // Placed again at every draw, so the title stays centred after the content size changes.
        mTitle->setPosition(mContentSize.width * 0.5f, mContentSize.height * 0.5f);
        mTitle->setScale(scale);
        const Color3B& color = getDisplayedColor();
        // The arithmetic is done in int, so nothing overflows before the division: 200 at shade
        // 180 gives 141.
        mTitle->setColor(Color3B(static_cast<uint8_t>(color.r * shade / 255),
                                 static_cast<uint8_t>(color.g * shade / 255),
                                 static_cast<uint8_t>(color.b * shade / 255)));
        mTitle->setOpacity(getDisplayedOpacity());
        // The label is not a child, so the button must pass on its colour, opacity and transform
        // itself.
        mTitle->visit(renderer, nodeToWorld);
    }
}

void Button::setImage(RefPtr<Sprite>& slot, SpriteFrame* frame) {
    if (!frame) {
        slot.reset();
        return;
    }
    if (!slot) {
        // One sprite is made per look and reused; later frames are only swapped into it.
        slot = Sprite::create();
    }
    slot->setSpriteFrame(frame);
}

void Button::updateTitle() {
    if (mTitleText.empty()) {
        mTitle.reset();
        return;
    }
    if (!mTitle) {
        // The default font is read when the label is made, so changing the default later leaves
        // existing titles alone.
        const std::string& font = mTitleFont.empty() ? getDefaultFontName() : mTitleFont;
        mTitle = TextLabel::create(mTitleText, font, mTitleSize);
        // The text is kept even when no label could be made, so the next text or font change tries
        // again.
        if (!mTitle) {
            return;
        }
        mTitle->setTextColor(mTitleColor);
        return;
    }
    mTitle->setString(mTitleText);
}
