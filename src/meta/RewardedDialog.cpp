/*
 * Draws a booster when created, shows its picture and grants it once the requested video has paid
 * out. The path runs from watch through the bridge to onRewardedBooster, with mVideoRequested
 * linking the request to its reward. The bridge's receiver is set on show and removed on close.
 */
#include "meta/RewardedDialog.h"

#include "bridge/GGBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "level/BoosterType.h"
#include "meta/GameData.h"
#include "meta/PressAnimation.h"
#include "meta/ShopTables.h"
#include "play/SoundManager.h"

RewardedDialog* RewardedDialog::_instance = nullptr;

RewardedDialog* RewardedDialog::create() {
    return createAutoreleased<RewardedDialog>();
}

bool RewardedDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    _instance = this;
    loadLayoutFile(LAYOUT);
    // The draws 0, 1, 2, 3, 4 become types 1, 2, 3, 4, 1: the remainder wraps the fifth draw back
    // to the first booster.
    mType = Random::getInstance().nextInt(0, 4) % 4 + BOOSTER_HAMMER;
    if (auto* picture = child<Sprite>("img_rewarded_type")) {
        picture->setSpriteFrame(ShopTables::getBoosterRewardIcon(mType));
    }
    GameData* data = GameData::getInstance();
    data->calVideoAds();
    mWatch = wireSilentButton("btn_OK", [this](Button*) { watch(); });
    if (mWatch) {
        const bool rested = data->getVideoAdsCountdown() == 0;
        const bool ready = rested && GGBridge::hasRewardVideoAds();
        mWatch->setEnabled(ready);
        // The text changes only when the wait is over but no video is ready; during the countdown
        // the layout's own text stays.
        if (rested && !ready) {
            if (auto* label = child<TextLabel>(mWatch, "Text_1")) {
                label->setString("No Ads");
            }
        }
    }
    wireSilentButton("btn_close", [this](Button* button) {
        PressAnimation::play(button, [this] { close(nullptr); });
    });
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_GIFTBOX, StatsEvent::NO_LABEL);
    return true;
}

RewardedDialog::~RewardedDialog() {
    GGBridge::clearRewardReceiver(GGBridge::REWARD_BOOSTER, this);
    // Creating a newer dialog moves _instance on, so only the current holder may clear it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void RewardedDialog::show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) {
    LayoutDialog::show(parent, zOrder, action, delayed);
    // The reward is claimed only if the base class really showed the dialog.
    if (isShown()) {
        GGBridge::setRewardReceiver(GGBridge::REWARD_BOOSTER, this,
                                    [this] { onRewardedBooster(); });
    }
}

void RewardedDialog::onClose() {
    GGBridge::clearRewardReceiver(GGBridge::REWARD_BOOSTER, this);
    LayoutDialog::onClose();
}

void RewardedDialog::watch() {
    if (mWatch) {
        // Disabled at once, so a second tap cannot ask for another video.
        mWatch->setEnabled(false);
    }
    // Set before the request, so a reward delivered during the call itself is still accepted.
    mVideoRequested = true;
    GGBridge::showRewardVideoAds(GGBridge::REWARD_BOOSTER);
}

void RewardedDialog::onRewardedBooster() {
    if (!mVideoRequested) {
        LOG_WARNING("shop", "a video reward for the free gift came without a video asked for; "
                            "dropped");
        return;
    }
    // Cleared before anything is granted, so a repeated callback stops at the check above and adds
    // no second booster.
    mVideoRequested = false;
    SoundManager::playEffectSound(SoundManager::SOUND_GOLD_ADD);
    GameData::getInstance()->takeVideoReward(mType);
    close(nullptr);
    if (mRewardCallback) {
        // The call runs on a copy, so the callback may replace or clear mRewardCallback without
        // destroying the function being executed.
        const RewardCallback callback = mRewardCallback;
        callback(mType);
    }
    GGBridge::sendStatsLogEvent(StatsEvent::CLICK_GIFTBOX_GET, StatsEvent::NO_LABEL);
}
