// DailyBonusDialog: the seven-day daily bonus.
//
// Seven tiles show the days, their rewards and which are collected; the timer counts down
// to the next local midnight after the last collection, and "Claim" is enabled from then
// on. Collecting pays the day's two rewards and moves to the next day; after the seventh
// day the week starts again at day 1, and a whole calendar day without a collection
// restarts it at day 1 too.
//
// Decisions a reader must know:
// - Days are local calendar days (GameData, Clock), not spans of 86400 s: the bonus opens
//   at local midnight, also on the 23- and 25-hour days of a daylight-saving change.
// - Collecting is one write in the progress store (GameData::collectDailyBonus: the day
//   moves on and both rewards are paid together), refused when today's bonus was taken
//   already, so a second tap, a second dialog or a clock set back never pays twice.
// - The dialog slides in from the left and leaves to the right, like the coin shop.
//
// Ownership: the parent owns a shown dialog; the dialog owns its seven tiles.
// _instance is the dialog alive now (the newest), set by init and cleared by the
// destructor.
//
// Usage:
//   DailyBonusDialog* daily = DailyBonusDialog::create();
//   daily->setCollectCallback([map](int coins, int type, int count) { map->fly(...); });
//   daily->show(map, Popup::DIALOG_Z_ORDER, nullptr, false);
#pragma once

#include "meta/LayoutDialog.h"

#include <cstdint>
#include <functional>
#include <utility>

class Button;
class DailyBonusGroup;
class TextLabel;

class DailyBonusDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT = "dialog/DailyBonusDlg.csb";
    static constexpr int DAYS = 7;

    // For each reward collected: (coins, 0, 0) for coins, (0, booster type, count) for
    // boosters.
    using CollectCallback = std::function<void(int coins, int type, int count)>;

    static DailyBonusDialog* _instance;

    static DailyBonusDialog* create();
    bool init() override;

    void setCollectCallback(CollectCallback callback) { mCollectCallback = std::move(callback); }

    // Redraws the seven tiles from the stored day; `markNext` marks the day to come.
    void refresh(bool markNext);
    // Collects today's bonus, when it may be collected.
    void collect();
    // Every frame: the timer and whether "Claim" is enabled.
    void update(float dt) override;

    // The tile of day 1..7; null for any other.
    DailyBonusGroup* getGroup(int day) const;
    // The last collection, as the dialog copied it from the store.
    int64_t getLastCollection() const { return mLastCollection; }

    DailyBonusDialog() = default;

protected:
    ~DailyBonusDialog() override;

private:
    CollectCallback mCollectCallback;
    DailyBonusGroup* mGroups[DAYS] = {};
    Button* mClaim = nullptr;
    TextLabel* mTimer = nullptr;
    int64_t mLastCollection = 0;
};
