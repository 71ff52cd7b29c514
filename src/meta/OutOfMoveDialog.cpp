/*
 * Offers to continue by coins or by video and ends in either the continue action or the give-up
 * action. Each way out starts the close first and then runs its action. While the dialog is in a
 * scene it is registered for the video's reward and for balance changes; onEnter and onExit pair
 * these registrations.
 */
#include "meta/OutOfMoveDialog.h"

#include "bridge/GGBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "meta/BalanceWatchers.h"
#include "meta/GameData.h"
#include "meta/GetCoinDialog.h"

OutOfMoveDialog* OutOfMoveDialog::_instance = nullptr;

OutOfMoveDialog::OutOfMoveDialog() {
    _instance = this;
}

OutOfMoveDialog::~OutOfMoveDialog() {
    // Both registrations hold callbacks that capture this, so they are removed here too and cannot
    // outlive the dialog.
    GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, this);
    BalanceWatchers::remove(this);
    // A newer dialog may have taken the slot already, and its pointer must survive this one's end.
    if (_instance == this) {
        _instance = nullptr;
    }
}

OutOfMoveDialog* OutOfMoveDialog::create() {
    return createAutoreleased<OutOfMoveDialog>();
}

bool OutOfMoveDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    restartEmbeddedTimeline("FileNode_1");
    updateGold();
    mContinueButton = wireButton("btn_continue", [this] { payToContinue(); });
    mVideoButton = wireButton("btn_continue_video", [this] { watchVideo(); });
    mCloseButton = wireButton("btn_close", [this] { giveUp(); });

    mVideoOffered = GGBridge::hasRewardVideoAds();
    GGBridge::sendStatsLogEvent(StatsEvent::OUT_OF_MOVE_VIDEO_LOADED,
                                mVideoOffered ? StatsEvent::SUCCEEDED : StatsEvent::FAILED);
    // The offer is decided once, here: a video that becomes ready later does not bring the button
    // back.
    if (!mVideoOffered) {
        if (mVideoButton) {
            mVideoButton->setVisible(false);
        }
        if (mContinueButton) {
            mContinueButton->setPositionX(LONE_BUTTON_X);
        }
    }
    return true;
}

void OutOfMoveDialog::onEnter() {
    LayoutDialog::onEnter();
    GGBridge::setRewardReceiver(GGBridge::REWARD_CONTINUE, this,
                                [this] { onRewardedVideoFinish(); });
    // Coins bought in the shop over it show at once.
    BalanceWatchers::add(this, [this] { updateGold(); });
}

void OutOfMoveDialog::onExit() {
    GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, this);
    BalanceWatchers::remove(this);
    LayoutDialog::onExit();
}

void OutOfMoveDialog::updateGold() {
    mCoins = GameData::getInstance()->getTotalGold();
    setNumber(child<TextLabel>("lbl_totalGold"), "%d", mCoins);
}

// The spend itself is the test: 89 coins fail and open the shop, 90 succeed and leave 0. Other
// watchers are told only after the coins are gone, so they read the new balance.
void OutOfMoveDialog::payToContinue() {
    if (!GameData::getInstance()->spendTotalGold(CONTINUE_PRICE)) {
        // The offer stays under the shop; coins bought there show on it at once.
        showOnTop(GetCoinDialog::create(true));
        return;
    }
    BalanceWatchers::notifyChanged();
    updateGold();
    close(nullptr);
    runCallback(mContinueAction);
}

void OutOfMoveDialog::watchVideo() {
    // Asked again: a video that was ready when the dialog opened may have gone since.
    if (!GGBridge::hasRewardVideoAds()) {
        return;
    }
    GGBridge::showRewardVideoAds(GGBridge::REWARD_CONTINUE);
    GGBridge::sendStatsLogEvent(StatsEvent::OUT_OF_MOVE_VIDEO_CLICKED, StatsEvent::PLAY);
}

void OutOfMoveDialog::onRewardedVideoFinish() {
    // The reward can arrive after the player has paid or given up; without this check the continue
    // action would run as a second outcome.
    if (!isShown()) {
        return;
    }
    close(nullptr);
    runCallback(mContinueAction);
}

void OutOfMoveDialog::giveUp() {
    close(nullptr);
    runCallback(mGiveUpAction);
}

// The back key closes without going through giveUp, so its action runs here. The check keeps the
// other ways of closing from running it as well.
void OutOfMoveDialog::onClose() {
    LayoutDialog::onClose();
    if (isClosedByBackKey()) {
        runCallback(mGiveUpAction);
    }
}
