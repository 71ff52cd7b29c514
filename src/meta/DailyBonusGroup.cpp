/*
 * Draws one day of the bonus row from a layout whose two reward placeholders are replaced by
 * BonusNodes. init has to run before any setter, as setDay writes straight into those nodes. Each
 * setter stores its value first and then updates its layout node if that was found, so the getters
 * stay right even without the node.
 */
#include "meta/DailyBonusGroup.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "meta/BonusNode.h"
#include "play/LayoutChild.h"

#include <string>

DailyBonusGroup* DailyBonusGroup::create() {
    return createAutoreleased<DailyBonusGroup>();
}

bool DailyBonusGroup::init() {
    if (!Node::init()) {
        return false;
    }
    Node* root = LayoutLoader::load(LAYOUT);
    addChild(root);
    mDayLabel = LayoutChild::find<TextLabel>(root, LAYOUT, "dayLbl");
    mDayBack = LayoutChild::find<Sprite>(root, LAYOUT, "dayLblBack");
    mTick = LayoutChild::find<Node>(root, LAYOUT, "tick");
    mTomorrow = LayoutChild::find<Node>(root, LAYOUT, "lblTomorrow");
    for (int i = 0; i < 2; ++i) {
        // Layout names count from 1, so mItems[0] takes the place of bonusItem1.
        const std::string name = "bonusItem" + std::to_string(i + 1);
        BonusNode* item = BonusNode::create();
        mItems[i] = item;
        LayoutChild::replacePlaceholder(LayoutChild::find<Node>(root, LAYOUT, name.c_str()), item,
                                        root);
    }
    // Hides both marks until the owner has set the day's state.
    setTickShown(false);
    setTomorrowShown(false);
    return true;
}

void DailyBonusGroup::setDay(int day, const DailyReward& first, const DailyReward& second) {
    mDay = day;
    mFirst = first;
    mSecond = second;
    mItems[0]->setReward(first.kind, first.amount);
    mItems[1]->setReward(second.kind, second.amount);
    if (mDayLabel) {
        mDayLabel->setString(std::to_string(day));
    }
}

void DailyBonusGroup::setCollected(bool collected) {
    mCollected = collected;
    if (mDayBack) {
        // Only the back picture changes here; the tick is switched separately by setTickShown.
        mDayBack->setSpriteFrame(collected ? COLLECTED_FRAME : WAITING_FRAME);
    }
}

void DailyBonusGroup::setTickShown(bool shown) {
    mTickShown = shown;
    if (mTick) {
        mTick->setVisible(shown);
    }
}

void DailyBonusGroup::setTomorrowShown(bool shown) {
    mTomorrowShown = shown;
    if (mTomorrow) {
        mTomorrow->setVisible(shown);
    }
}
