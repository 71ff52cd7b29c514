/*
 * Keeps a selected flag that a click flips, and derives the box and mark to draw from that flag
 * and Control's enabled and pressed state. Nothing is cached between draws, so the setters only
 * store an image or a flag. A click arrives through onClick, which changes the flag before running
 * any callback. The image setters end in the two setImage helpers, one resolving a name and the
 * other filling a sprite slot.
 */
#include "engine/ui/CheckBox.h"

#include "engine/ui/ImageFinder.h"

namespace {

const char* const kTag = "CheckBox";

constexpr uint8_t kPressedShade = 200;
constexpr uint8_t kDisabledShade = 128;
constexpr uint8_t kNoShade = 255;

} // namespace

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& box, const std::string& mark) {
    return createAutoreleased<CheckBox>(box, mark);
}

bool CheckBox::init() {
    if (!Control::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Missing images do not fail the creation, since the setters' results are ignored.
bool CheckBox::init(const std::string& box, const std::string& mark) {
    if (!init()) {
        return false;
    }
    if (!box.empty()) {
        setBoxImage(box);
    }
    if (!mark.empty()) {
        setMarkImage(mark);
    }
    return true;
}

bool CheckBox::setBoxImage(const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, kTag);
    if (frame) {
        setBoxImage(frame);
    }
    return frame != nullptr;
}

void CheckBox::setBoxImage(SpriteFrame* frame) {
    setImage(mBox, frame);
    // Only the plain box image decides the size; the selected, disabled and mark images are
    // stretched to it. Node's setter is called directly so that mSizeSet stays false and a later
    // box image can resize the control.
    if (!mSizeSet) {
        Node::setContentSize(mBox ? mBox->getContentSize() : Size());
    }
}

bool CheckBox::setBoxSelectedImage(const std::string& name) {
    return setImage(mBoxSelected, name);
}

void CheckBox::setBoxSelectedImage(SpriteFrame* frame) {
    setImage(mBoxSelected, frame);
}

bool CheckBox::setBoxDisabledImage(const std::string& name) {
    return setImage(mBoxDisabled, name);
}

void CheckBox::setBoxDisabledImage(SpriteFrame* frame) {
    setImage(mBoxDisabled, frame);
}

bool CheckBox::setMarkImage(const std::string& name) {
    return setImage(mMark, name);
}

void CheckBox::setMarkImage(SpriteFrame* frame) {
    setImage(mMark, frame);
}

bool CheckBox::setMarkDisabledImage(const std::string& name) {
    return setImage(mMarkDisabled, name);
}

void CheckBox::setMarkDisabledImage(SpriteFrame* frame) {
    setImage(mMarkDisabled, frame);
}

void CheckBox::setSelectionCallback(std::function<void(CheckBox*, CheckBoxEvent)> callback) {
    mSelectionCallback = std::move(callback);
}

void CheckBox::setContentSize(const Size& size) {
    mSizeSet = true;
    Node::setContentSize(size);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const bool enabled = isEnabled();
    // Without a selected box image the plain box serves both states, and the mark alone shows the
    // selection.
    Sprite* box = mSelected && mBoxSelected ? mBoxSelected.get() : mBox.get();
    Sprite* mark = mSelected ? mMark.get() : nullptr;
    // Pressing darkens the box only; the mark keeps its full colour.
    uint8_t boxShade = isPressed() ? kPressedShade : kNoShade;
    uint8_t markShade = kNoShade;
    if (!enabled) {
        // Replaces the pressed shade as well as the image. A disabled box image is drawn for
        // selected and unselected alike, and ungreyed, since it already is the disabled look.
        boxShade = mBoxDisabled ? kNoShade : kDisabledShade;
        box = mBoxDisabled ? mBoxDisabled.get() : box;
        if (mark) {
            markShade = mMarkDisabled ? kNoShade : kDisabledShade;
            mark = mMarkDisabled ? mMarkDisabled.get() : mark;
        }
    }
    // The box goes first so that the mark lands on top of it.
    if (box) {
        drawImage(renderer, nodeToWorld, box, 1.0f, boxShade);
    }
    if (mark) {
        drawImage(renderer, nodeToWorld, mark, 1.0f, markShade);
    }
}

void CheckBox::onClick() {
    // Flipped before the callbacks, so isSelected already gives the new state inside them.
    mSelected = !mSelected;
    if (mSelectionCallback) {
        // A copy is called because the callback may set another selection callback, which would
        // destroy the function while it runs.
        const std::function<void(CheckBox*, CheckBoxEvent)> callback = mSelectionCallback;
        callback(this, mSelected ? CheckBoxEvent::Selected : CheckBoxEvent::Unselected);
    }
    // Runs even when no selection callback is set. The control is still alive here if that
    // callback removed it, because Control's touchEnded holds a reference around the click.
    runClickCallback();
}

bool CheckBox::setImage(RefPtr<Sprite>& slot, const std::string& name) {
    SpriteFrame* frame = ImageFinder::findOrWarn(name, kTag);
    // A null frame would empty the slot, so a failed lookup leaves it untouched.
    if (frame) {
        setImage(slot, frame);
    }
    return frame != nullptr;
}

void CheckBox::setImage(RefPtr<Sprite>& slot, SpriteFrame* frame) {
    if (!frame) {
        slot.reset();
        return;
    }
    if (!slot) {
        slot = Sprite::create();
    }
    slot->setSpriteFrame(frame);
}
