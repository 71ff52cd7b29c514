// GameWinDialog: the dialog of a won level.
//
// It shows "level N", the stars reached filling in one after the other (at 0, 0.5 and
// 1 s, each with a chime and a burst of sparks), the targets all ticked off, the score and
// the coins (ResultDialog), and the place of a native advert, which it hands to the Java
// side once it has slid in (NativeAdsNode) and takes back as soon as it starts to close.
// "btn_continue" leads to the next level and "btnReplay" replays, through the play
// scene's actions; "btn_close" and the back key lead back to the map.
//
// The stars and the score are the target bar's (TargetBar::getInstance()), read when the
// dialog is made.
//
// Ownership: the dialog owns its advert placement while it is shown.
//
// Bad input: a null level makes createWithLevel return null; stars outside 0..3 are
// shown as the nearest; missing nodes: see LayoutDialog.
#pragma once

#include "meta/ResultDialog.h"

#include <memory>

class Level;
class NativeAdsNode;
class Sprite;

class GameWinDialog : public ResultDialog {
public:
    // The layout's name without its extension; every mode shows the plain win layout.
    static constexpr const char* LAYOUT_NAME = "dialog/GameWinDlg";
    static constexpr const char* STAR_BURST_FILE = "effect/efx_gamewindlg_star_particle.csb";
    static constexpr const char* BIG_WIN_FILE = "effect/block_escape-big.csb";
    static constexpr float STAR_DELAY = 0.5f;
    static constexpr float STAR_SETTLE_TIME = 0.5f;
    static constexpr float STAR_START_SCALE = 4.0f;

    // `mode`: NativeAdsNode::useNativeType of the level.
    static GameWinDialog* createWithLevel(Level* level, int mode);
    bool initWithLevel(Level* level, int mode);

    // Each runs after its button has started the close; empty: only the close.
    void setNextAction(Callback action) { mNextAction = std::move(action); }
    void setReplayAction(Callback action) { mReplayAction = std::move(action); }

    // Takes the advert back first.
    void close(FiniteTimeAction* action) override;

    int getMode() const { return mMode; }
    // The advert placement while the dialog is shown, else null.
    const NativeAdsNode* getNativeAd() const { return mNativeAd.get(); }

    Button* mContinueButton = nullptr;
    Button* mReplayButton = nullptr;
    Node* mNativeNode = nullptr;
    Sprite* mStarSprites[3] = {};

    GameWinDialog();

protected:
    ~GameWinDialog() override;

    void onShow() override;

private:
    // Star `star` drops in from four times its size after `delay` seconds.
    void showEffect(Sprite* star, const Vec2& position, float delay);
    void hideNativeAd();

    int mMode = 0;
    Callback mNextAction;
    Callback mReplayAction;
    std::unique_ptr<NativeAdsNode> mNativeAd;
};
