/*
 * Runs a tagged scale sequence on a node and then the caller's action; the tag marks a bump in
 * progress.
 */
#include "meta/PressAnimation.h"

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "play/SoundManager.h"

#include <utility>

void PressAnimation::play(Node* node, std::function<void()> action) {
    if (!node || node->getActionByTag(ACTION_TAG)) {
        return;
    }
    SoundManager::playEffectSound(SoundManager::SOUND_CLICK_BUTTON);
    // The targets are absolute, so the node's own scale is read first: 2.0 swells to 2.1 and
    // returns to 2.0.
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    Action* bump = Sequence::create(
        {EaseSineOut::create(ScaleTo::create(STEP_DURATION, scaleX * SWELL, scaleY * SWELL)),
         EaseBackOut::create(ScaleTo::create(STEP_DURATION, scaleX, scaleY)),
         CallFunc::create(std::move(action))});
    bump->setTag(ACTION_TAG);
    node->runAction(bump);
}
