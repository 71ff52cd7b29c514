/*
 * Fills seven reward tiles from the sequence day kept in GameData and polls that store each frame
 * for the wait that drives the timer and the claim button. A claim runs through collect: GameData
 * checks, pays and saves in one step, then the dialog passes the rewards to its callback, redraws
 * the tiles and notifies the balance watchers. A missed week has to be cleared before the tiles
 * are first drawn.
 */
#include "meta/DailyBonusDialog.h"

#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "meta/BalanceWatchers.h"
#include "meta/DailyBonusGroup.h"
#include "meta/GameData.h"
#include "meta/ShopTables.h"

#include <cstdio>
#include <string>

DailyBonusDialog* DailyBonusDialog::_instance = nullptr;

DailyBonusDialog* DailyBonusDialog::create() {
    return createAutoreleased<DailyBonusDialog>();
}

bool DailyBonusDialog::init() {
    if (!initWithMask(false, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    _instance = this;
    slideSideways();
    GameData* data = GameData::getInstance();
    // Comes before refresh because a missed calendar day sets the stored day back to 0, and the
    // tiles are drawn from that day.
    data->clearMissedDailyBonus();
    mLastCollection = data->getLastDailyRewardTime();
    Node* root = loadLayoutFile(LAYOUT);
    playLayoutTimeline();
    wireButton("btn_close", [this] { close(nullptr); });
    mTimer = child<TextLabel>("time");
    mClaim = wireButton("btnClaim", [this] { collect(); });
    if (mClaim) {
        mClaim->setEnabled(false);
    }
    for (int day = 1; day <= DAYS; ++day) {
        DailyBonusGroup* group = DailyBonusGroup::create();
        mGroups[day - 1] = group;
        const std::string name = std::to_string(day);
        LayoutChild::replacePlaceholder(child<Node>(name.c_str()), group, root);
    }
    refresh(false);
    update(0.0f);
    scheduleUpdate();
    return true;
}

DailyBonusDialog::~DailyBonusDialog() {
    // A newer dialog may have replaced this one in _instance, and its pointer must survive.
    if (_instance == this) {
        _instance = nullptr;
    }
}

DailyBonusGroup* DailyBonusDialog::getGroup(int day) const {
    return day >= 1 && day <= DAYS ? mGroups[day - 1] : nullptr;
}

void DailyBonusDialog::refresh(bool markNext) {
    // Runs from 0 to 6: with 3, tiles 1 to 3 are collected and tile 4 is the day to come.
    // Collecting day 7 wraps it to 0, which shows the whole row as uncollected.
    const int stored = GameData::getInstance()->getSequenceDay();
    for (int day = 1; day <= DAYS; ++day) {
        DailyBonusGroup* group = mGroups[day - 1];
        group->setTickShown(false);
        group->setTomorrowShown(false);
        group->setDay(day, ShopTables::getDailyReward(day, 0), ShopTables::getDailyReward(day, 1));
        const bool collected = day - 1 < stored;
        group->setCollected(collected);
        group->setTickShown(collected);
        group->setTomorrowShown(!collected && day - 1 == stored && markNext);
    }
}

void DailyBonusDialog::update(float) {
    const int64_t wait = GameData::getInstance()->getDailyBonusWait();
    if (mClaim) {
        mClaim->setEnabled(wait == 0);
    }
    if (mTimer) {
        char text[32];
        // 3725 seconds read 01:02:05. Hours are not wrapped at 24, since a 25-hour day can leave a
        // longer wait.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(wait / 3600),
                      static_cast<int>(wait / 60 % 60), static_cast<int>(wait % 60));
        mTimer->setString(text);
    }
}

void DailyBonusDialog::collect() {
    if (mClaim) {
        mClaim->setEnabled(false);
    }
    GameData* data = GameData::getInstance();
    const int day = data->collectDailyBonus();
    // Day 0 means the store refused and paid nothing.
    if (day == 0) {
        return;
    }
    mLastCollection = data->getLastDailyRewardTime();
    for (int index = 0; index < ShopTables::DAILY_REWARDS_PER_DAY; ++index) {
        const DailyReward reward = ShopTables::getDailyReward(day, index);
        // The rewards are already saved, so without a callback nothing is lost but the report.
        if (!mCollectCallback) {
            continue;
        }
        if (reward.kind == DailyReward::KIND_COINS) {
            mCollectCallback(reward.amount, 0, 0);
        } else {
            mCollectCallback(0, reward.kind, reward.amount);
        }
    }
    refresh(true);
    update(0.0f);
    BalanceWatchers::notifyChanged();
}
