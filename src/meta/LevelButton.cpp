/*
 * Puts one level's state onto the nodes of a map slot. The constructor looks the parts up once and
 * keeps bare pointers; setLevel then writes the level and its look into them. getLevel reads the
 * level back from the button's tag, so the tag is the one value that links a click to a level.
 */
#include "meta/LevelButton.h"

#include "engine/scene/BitmapLabel.h"
#include "engine/ui/Button.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"

#include <algorithm>
#include <string>

LevelButton::LevelButton(Node* slot) : mSlot(slot) {
    if (!mSlot) {
        return;
    }
    mButton = dynamic_cast<Button*>(Node::findByName(mSlot, "btn"));
    mLevelLabel = dynamic_cast<BitmapLabel*>(Node::findByName(mSlot, "lbl_level"));
    for (int k = 1; k <= 3; ++k) {
        mStars[k - 1] = Node::findByName(mSlot, "star" + std::to_string(k));
    }
    if (mButton) {
        // Nothing is picked before the segment gives the slot a level.
        mButton->setTag(0);
    }
}

void LevelButton::setLevel(int level) {
    if (!mSlot) {
        return;
    }
    const int count = LevelManager::getInstance()->getLevelCount();
    GameData* data = GameData::getInstance();
    if (level < 1 || level > count) {
        mSlot->setVisible(false);
        if (mButton) {
            mButton->setTag(0);
            mButton->setEnabled(false);
        }
        // Recorded for a hidden slot too, so getShownLevel can tell a slot past the catalogue from
        // one never set.
        mShown = level;
        return;
    }
    mSlot->setVisible(true);
    const bool locked = level > data->getTopLevel();
    const int stars = locked ? 0 : data->getLevelStar(level);
    if (mButton) {
        mButton->setVisible(true);
        mButton->setEnabled(!locked);
        // A locked button tells no level: it never opens one, whatever reaches it.
        mButton->setTag(locked ? 0 : level);
    }
    if (mLevelLabel) {
        mLevelLabel->setVisible(!locked);
        // The text is rebuilt only when the number differs. A slot going from 7 to a locked 47 and
        // back to 7 keeps its text, since the locked step leaves mLabelLevel at 7.
        if (!locked && mLabelLevel != level) {
            mLevelLabel->setString(std::to_string(level));
            mLabelLevel = level;
        }
    }
    for (int k = 1; k <= 3; ++k) {
        if (mStars[k - 1]) {
            mStars[k - 1]->setVisible(stars >= k);
        }
    }
    mShown = level;
}

int LevelButton::getLevel() const {
    return mButton ? std::max(0, mButton->getTag()) : 0;
}

void LevelButton::setListener(std::function<void(Control*)> listener) {
    if (mButton) {
        mButton->setClickCallback(std::move(listener));
    }
}

float LevelButton::getHolderX() const {
    return mSlot ? mSlot->getPositionX() : 0.0f;
}

float LevelButton::getHolderY() const {
    return mSlot ? mSlot->getPositionY() : 0.0f;
}

float LevelButton::getHalfHeight() const {
    // Includes the button's own scale but not the segment's, which the map multiplies in itself.
    return mButton ? mButton->getContentSize().height * mButton->getScaleY() * 0.5f : 0.0f;
}
