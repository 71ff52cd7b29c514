// DailyBonusGroup: one day's tile of the daily bonus: the day, its two rewards, a tick
// once collected and a "next" mark on the day to come.
//
// Ownership: the daily-bonus dialog owns it; it owns its layout
// ("dialog/DailyBonusGroup.csb") and its two BonusNodes, which take the places of the
// layout's "bonusItem1" and "bonusItem2".
#pragma once

#include "engine/scene/Node.h"
#include "meta/ShopTables.h"

class BonusNode;
class Sprite;
class TextLabel;

class DailyBonusGroup : public Node {
public:
    static constexpr const char* LAYOUT = "dialog/DailyBonusGroup.csb";
    static constexpr const char* WAITING_FRAME = "images/plist/UI/UI_stage_block_in_hole.png";
    static constexpr const char* COLLECTED_FRAME =
        "images/plist/UI/UI_stage_block_in_hole_color.png";

    static DailyBonusGroup* create();
    bool init() override;

    // Day `day` (1..7) with its two rewards.
    void setDay(int day, const DailyReward& first, const DailyReward& second);
    // Collected days show the gold tile.
    void setCollected(bool collected);
    void setTickShown(bool shown);
    void setTomorrowShown(bool shown);

    int getDay() const { return mDay; }
    bool isCollected() const { return mCollected; }
    bool isTickShown() const { return mTickShown; }
    bool isTomorrowShown() const { return mTomorrowShown; }
    const DailyReward& getFirstReward() const { return mFirst; }
    const DailyReward& getSecondReward() const { return mSecond; }

    DailyBonusGroup() = default;

protected:
    ~DailyBonusGroup() override = default;

private:
    int mDay = 0;
    DailyReward mFirst{DailyReward::KIND_COINS, 0};
    DailyReward mSecond{DailyReward::KIND_COINS, 0};
    bool mCollected = false;
    bool mTickShown = false;
    bool mTomorrowShown = false;
    BonusNode* mItems[2] = {};
    TextLabel* mDayLabel = nullptr;
    Sprite* mDayBack = nullptr;
    Node* mTick = nullptr;
    Node* mTomorrow = nullptr;
};
