/*
 * Builds the result screen of a won level and times its effects. Score and stars are read from the
 * target bar once, while the dialog is created, and the star animations are queued there as action
 * sequences. The advert waits until onShow and is withdrawn when close begins; mNativeAd is set
 * only while a placement is out. The two result buttons work through callbacks that the owner
 * installs after creation.
 */
#include "meta/GameWinDialog.h"

#include "bridge/NativeAdsNode.h"
#include "bridge/StatsEvent.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "level/Level.h"
#include "play/SoundManager.h"
#include "play/TargetBar.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int STAR_BURST_Z = 2;

} // namespace

GameWinDialog::GameWinDialog() = default;

GameWinDialog::~GameWinDialog() = default;

GameWinDialog* GameWinDialog::createWithLevel(Level* level, int mode) {
    return createWith(&GameWinDialog::initWithLevel, level, mode);
}

bool GameWinDialog::initWithLevel(Level* level, int mode) {
    char file[64];
    std::snprintf(file, sizeof file, "%s.csb", LAYOUT_NAME);
    // The level is tested first because the code below reads its id and targets unguarded. A false
    // return makes createWith release the dialog and hand back null.
    if (!level || !initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(file);
    mMode = mode;
    const TargetBar* bar = TargetBar::getInstance();
    // The clamp keeps the star count within the slots of mStarSprites: a bar state of 5 counts as
    // 3, and -1 as 0.
    initResult(std::clamp(bar->mStarState, 0, Level::STAR_COUNT), bar->mScore);

    if (Node* big = optionalChild<Node>("win_big")) {
        Timeline* timeline = LayoutLoader::loadTimeline(BIG_WIN_FILE);
        timeline->play(0, true);
        big->runAction(timeline);
    }
    setNumber(child<TextLabel>("lbl_level"), "level %d", level->mLevelId);

    // All stars are hidden first, so with two reached the third stays hidden while the others
    // start at 0 and 0.5 s. A star the layout lacks leaves a null slot, which the next loop skips.
    for (int k = 0; k < Level::STAR_COUNT; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "star%d", k + 1);
        mStarSprites[k] = child<Sprite>(name);
        if (mStarSprites[k]) {
            mStarSprites[k]->setVisible(false);
        }
    }
    for (int k = 0; k < mStars; ++k) {
        if (mStarSprites[k]) {
            showEffect(mStarSprites[k], mStarSprites[k]->getPosition(),
                       STAR_DELAY * static_cast<float>(k));
        }
    }

    std::vector<TargetShown> targets;
    for (int i = 0; i < level->mTargetCount && i < Level::MAX_TARGETS; ++i) {
        targets.push_back({level->mTargets[i].id, 0, false});
    }
    fillTargetRow(targets);

    mNativeNode = optionalChild<Node>("nativeNode");
    if (mNativeNode) {
        mNativeNode->setVisible(false);
    }
    // The buttons get the addresses of the callbacks, not their values: both are still empty here,
    // since the caller can set them only once it has the dialog.
    mContinueButton = wireResultButton("btn_continue", StatsEvent::NEXT, &mNextAction);
    mReplayButton = wireResultButton("btnReplay", StatsEvent::RETRY_WIN, &mReplayAction);
    return true;
}

// The layout's scale is read before the star is enlarged, because the closing ScaleTo must return
// to it. Hide and the delay come first so that the enlarged star is not seen waiting; chime and
// burst start as it appears, before it settles.
void GameWinDialog::showEffect(Sprite* star, const Vec2& position, float delay) {
    const float scaleX = star->getScaleX();
    const float scaleY = star->getScaleY();
    star->setPosition(position);
    star->setScale(STAR_START_SCALE);
    star->runAction(Sequence::create(
        {Hide::create(), DelayTime::create(delay), Show::create(), CallFunc::create([star] {
             SoundManager::playEffectSound(SoundManager::SOUND_STAR_RATING1);
             Node* burst = LayoutLoader::load(STAR_BURST_FILE);
             burst->setPosition(star->getPosition());
             Timeline* timeline = LayoutLoader::loadTimeline(STAR_BURST_FILE);
             // The burst is over once its timeline has played; it leaves the dialog then.
             timeline->setLastFrameCallback([burst] { burst->removeFromParent(); });
             timeline->play(0, false);
             burst->runAction(timeline);
             // The burst becomes the star's sibling, so the star's position is valid for it and
             // the star's shrinking does not scale it.
             if (Node* parent = star->getParent()) {
                 parent->addChild(burst, STAR_BURST_Z);
             }
         }),
         ScaleTo::create(STAR_SETTLE_TIME, scaleX, scaleY)}));
}

void GameWinDialog::close(FiniteTimeAction* action) {
    // The Java side's advert view lies over the game: it goes before the dialog slides.
    if (isShown()) {
        hideNativeAd();
    }
    LayoutDialog::close(action);
}

void GameWinDialog::onShow() {
    // Testing mNativeAd keeps a repeated call from making a second placement.
    if (mNativeNode && !mNativeAd) {
        mNativeAd = std::make_unique<NativeAdsNode>(mNativeNode);
        mNativeAd->showNative();
        mNativeNode->setVisible(true);
    }
    LayoutDialog::onShow();
}

void GameWinDialog::hideNativeAd() {
    if (mNativeAd) {
        mNativeAd->hideNative();
        mNativeAd.reset();
    }
}
