/*
 * Shows one booster as an icon, a count and a toggle box, all found in a loaded layout. Changing
 * the type or the stock draws nothing by itself, so updateState must follow. A widget that the
 * layout lacks stays null, and the code that would use it is skipped.
 */
#include "play/BoosterNode.h"

#include "engine/core/RefCounted.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LayoutLoader.h"
#include "play/LayoutChild.h"

#include <algorithm>
#include <string>

namespace {

// A disabled booster's icon is drawn at this grey.
const Color3B DIMMED(130, 130, 130);
// White leaves the picture's own colours unchanged, which undoes the dimming.
const Color3B LIT(255, 255, 255);

} // namespace

const char* const BoosterNode::szBoosterIconNames[BOOSTER_TYPE_COUNT] = {
    "",
    "images/plist/img_atlas2/Item_1.png",
    "images/plist/img_atlas2/Item_2.png",
    "images/plist/img_atlas2/Item_line.png",
    "images/plist/img_atlas2/Item_3.png",
};

BoosterNode* BoosterNode::create() {
    return createAutoreleased<BoosterNode>();
}

bool BoosterNode::init() {
    if (!Node::init()) {
        return false;
    }
    Node* layout = LayoutLoader::load(LAYOUT_FILE);
    addChild(layout);
    mCheckBox = LayoutChild::find<CheckBox>(layout, LAYOUT_FILE, "chkBox");
    // Without the box, the icon and the count are looked up from the layout's root instead.
    Node* box = mCheckBox ? static_cast<Node*>(mCheckBox) : layout;
    mIcon = LayoutChild::find<Sprite>(box, LAYOUT_FILE, "centerCandy");
    mCountLabel = LayoutChild::find<BitmapLabel>(box, LAYOUT_FILE, "lbl_count");
    mBoosterType = BOOSTER_NONE;
    mStock = 0;
    return true;
}

void BoosterNode::updateState() {
    if (mIcon) {
        const bool known = mBoosterType > BOOSTER_NONE && mBoosterType < BOOSTER_TYPE_COUNT;
        const char* frame = known ? szBoosterIconNames[mBoosterType] : "";
        // An unknown type has an empty name, which is never looked up; a null frame is set in its
        // place.
        mIcon->setSpriteFrame(*frame ? SpriteFrameCache::getInstance().getFrame(frame) : nullptr);
    }
    if (mCountLabel) {
        mCountLabel->setString(std::to_string(std::max(0, mStock)));
    }
}

void BoosterNode::setBoxEnabled(bool enabled) {
    // A box already in the wanted state is left alone, so repeated calls cost little and the tint
    // changes only together with the box.
    if (!mCheckBox || mCheckBox->isEnabled() == enabled) {
        return;
    }
    mCheckBox->setEnabled(enabled);
    if (mIcon) {
        mIcon->setColor(enabled ? LIT : DIMMED);
    }
}

Vec2 BoosterNode::getTouchPoint() const {
    const Node* box = mCheckBox ? static_cast<const Node*>(mCheckBox) : this;
    const Size& size = box->getContentSize();
    // The centre is taken in the box's own space, (50, 40) for a 100 by 80 box, and then
    // converted, so the scale and place of its parents count.
    return box->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}
