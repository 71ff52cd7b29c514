// BonusNode: one reward on a day of the daily bonus: its picture and "x N".
//
// Ownership: the day's tile (DailyBonusGroup) owns it; it owns its layout
// ("dialog/DailyBonusNode.csb").
// Bad input: a kind outside 0..4 shows no picture.
#pragma once

#include "engine/scene/Node.h"

class Sprite;
class TextLabel;

class BonusNode : public Node {
public:
    static constexpr const char* LAYOUT = "dialog/DailyBonusNode.csb";

    static BonusNode* create();
    bool init() override;

    // `kind` 0 is coins, 1..4 a BoosterType.
    void setReward(int kind, int amount);
    int getKind() const { return mKind; }
    int getAmount() const { return mAmount; }

    BonusNode() = default;

protected:
    ~BonusNode() override = default;

private:
    int mKind = 0;
    int mAmount = 0;
    Sprite* mIcon = nullptr;
    TextLabel* mCount = nullptr;
};
