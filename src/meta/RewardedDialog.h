// RewardedDialog: the level map's free video reward: one booster, drawn at random, for
// watching a rewarded video, at most once every 15 minutes.
//
// Decisions a reader must know:
// - The booster on offer is (r mod 4) + 1 for r drawn uniformly from 0..4 by the engine's
//   random numbers, so the hammer comes twice as often as each of the others; the game's
//   own sequence (the C library's) is left alone.
// - "Watch" is enabled only when the countdown is over and a video is ready. The dialog
//   takes the reward of code 4 only while it is shown and only for the video it asked
//   for, once: the booster and the new countdown are one write, and a repeated callback
//   or one nobody asked for is dropped with a warning.
//
// Ownership: the parent owns a shown dialog. _instance is the dialog alive now (the
// newest), set by init and cleared by the destructor.
//
// Usage:
//   RewardedDialog* gift = RewardedDialog::create();
//   gift->setRewardCallback([map](int type) { map->setVideoAdsButton(); map->fly(type); });
//   gift->show(map, 16, nullptr, false);
#pragma once

#include "meta/LayoutDialog.h"

#include <functional>
#include <utility>

class Button;

class RewardedDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT = "dialog/RewardedDlg.csb";

    using RewardCallback = std::function<void(int type)>;

    static RewardedDialog* _instance;

    static RewardedDialog* create();
    bool init() override;

    void show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) override;
    void onClose() override;

    // The video asked for has ended with its reward.
    void onRewardedBooster();
    // Called with the booster's type once it is added (after the dialog began to close).
    void setRewardCallback(RewardCallback callback) { mRewardCallback = std::move(callback); }

    // The BoosterType on offer, 1..4.
    int getBoosterType() const { return mType; }
    bool isVideoRequested() const { return mVideoRequested; }

    RewardedDialog() = default;

protected:
    ~RewardedDialog() override;

private:
    void watch();

    int mType = 1;
    bool mVideoRequested = false;
    Button* mWatch = nullptr;
    RewardCallback mRewardCallback;
};
