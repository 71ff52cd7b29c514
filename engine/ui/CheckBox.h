// CheckBox: a toggle drawn as a box with a mark over it while selected.
//
// A click (see Control) flips the selection and then tells the game through the
// selection callback (Selected or Unselected), before the click callback. setSelected
// from code changes the look only and tells nobody, so a callback may set other boxes
// (or its own) without starting a chain of callbacks.
//
// Looks: the box, or the selected box when there is one and the box is selected; the mark
// over it while selected. Disabled, the disabled images are used, or the normal ones
// greyed. While pressed the box draws a little darker. The images are drawn by the box
// itself (not as children) and stretched over the content size, which is the box image's
// size until one is set.
//
// Ownership: the check box retains its images.
//
// Bad input: an image name that is neither a frame nor a PNG keeps the previous image and
// returns false, with one warning per name.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

#include <functional>
#include <string>

class SpriteFrame;

enum class CheckBoxEvent { Selected, Unselected };

class CheckBox : public Control {
public:
    static CheckBox* create();
    // Empty names leave that image out.
    static CheckBox* create(const std::string& box, const std::string& mark);
    bool init() override;
    bool init(const std::string& box, const std::string& mark);

    bool setBoxImage(const std::string& name);
    void setBoxImage(SpriteFrame* frame);
    bool setBoxSelectedImage(const std::string& name);
    void setBoxSelectedImage(SpriteFrame* frame);
    bool setBoxDisabledImage(const std::string& name);
    void setBoxDisabledImage(SpriteFrame* frame);
    bool setMarkImage(const std::string& name);
    void setMarkImage(SpriteFrame* frame);
    bool setMarkDisabledImage(const std::string& name);
    void setMarkDisabledImage(SpriteFrame* frame);

    // Changes the look only; no callback runs.
    void setSelected(bool selected) { mSelected = selected; }
    bool isSelected() const { return mSelected; }

    void setSelectionCallback(std::function<void(CheckBox*, CheckBoxEvent)> callback);

    // A size set here stays; images stretch over it.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    CheckBox() = default;

protected:
    ~CheckBox() override = default;

    void onClick() override;

private:
    static bool setImage(RefPtr<Sprite>& slot, const std::string& name);
    static void setImage(RefPtr<Sprite>& slot, SpriteFrame* frame);

    RefPtr<Sprite> mBox;
    RefPtr<Sprite> mBoxSelected;
    RefPtr<Sprite> mBoxDisabled;
    RefPtr<Sprite> mMark;
    RefPtr<Sprite> mMarkDisabled;
    bool mSelected = false;
    bool mSizeSet = false;
    std::function<void(CheckBox*, CheckBoxEvent)> mSelectionCallback;
};
