/*
 * Loads a small layout in init and lets setReward fill in its picture and count, keeping the kind
 * and amount even when a widget was not found.
 */
#include "meta/BonusNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/LayoutLoader.h"
#include "meta/ShopTables.h"
#include "play/LayoutChild.h"

#include <cstdio>

BonusNode* BonusNode::create() {
    return createAutoreleased<BonusNode>();
}

bool BonusNode::init() {
    if (!Node::init()) {
        return false;
    }
    Node* root = LayoutLoader::load(LAYOUT);
    addChild(root);
    mIcon = LayoutChild::find<Sprite>(root, LAYOUT, "centerSprite");
    mCount = LayoutChild::find<TextLabel>(root, LAYOUT, "count");
    return true;
}

void BonusNode::setReward(int kind, int amount) {
    mKind = kind;
    mAmount = amount;
    if (mIcon) {
        const char* icon = ShopTables::getRewardIcon(kind);
        // Set in both cases, so a picture hidden by an earlier kind shows again when the next kind
        // has an icon.
        mIcon->setVisible(*icon != '\0');
        if (*icon) {
            mIcon->setSpriteFrame(icon);
        }
    }
    if (mCount) {
        char text[32];
        std::snprintf(text, sizeof text, "x %d", amount);
        mCount->setString(text);
    }
}
