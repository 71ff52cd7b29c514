/*
 * Holds the common part of the result dialogs: numbers, balance, shop and the way back to the map.
 * A derived dialog loads its layout and then calls initResult, which needs the layout's nodes.
 * While in a scene, the dialog watches the balance and rewrites its label.
 */
#include "meta/ResultDialog.h"

#include "bridge/GGBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "meta/BalanceWatchers.h"
#include "meta/GameData.h"
#include "meta/GetCoinDialog.h"

void ResultDialog::initResult(int stars, int score) {
    mStars = stars;
    mScore = score;
    restartEmbeddedTimeline("FileNode_1");
    setNumber(child<TextLabel>("lbl_score"), "%d", mScore);
    updateGold();
    if (Node* table = optionalChild<Node>("image_bp_table")) {
        table->setVisible(false);
    }
    // The address is passed, not the action, because setMapAction may install it after this call.
    mCloseButton = wireResultButton("btn_close", StatsEvent::CLOSE, &mMapAction);
    mAddGoldButton = wireButton("btn_addGold", [this] { showOnTop(GetCoinDialog::create(true)); });
}

// The pointer is read at the click, so the action must live as long as the button; a member of the
// dialog does.
Button* ResultDialog::wireResultButton(const char* name, const char* label,
                                       const Callback* action) {
    return wireButton(name, [this, label, action] {
        GGBridge::sendStatsLogEvent(StatsEvent::CLICK_WIN_LOSE_BUTTON, label);
        close(nullptr);
        runCallback(*action);
    });
}

ResultDialog::~ResultDialog() {
    BalanceWatchers::remove(this);
}

void ResultDialog::onEnter() {
    LayoutDialog::onEnter();
    BalanceWatchers::add(this, [this] { updateGold(); });
}

void ResultDialog::onExit() {
    BalanceWatchers::remove(this);
    LayoutDialog::onExit();
}

void ResultDialog::updateGold() {
    mCoins = GameData::getInstance()->getTotalGold();
    setNumber(child<TextLabel>("lbl_totalGold"), "%d", mCoins);
}

// The back key bypasses the button's handler, so it reports its own label and runs the map action
// here.
void ResultDialog::onClose() {
    LayoutDialog::onClose();
    if (isClosedByBackKey()) {
        GGBridge::sendStatsLogEvent(StatsEvent::CLICK_WIN_LOSE_BUTTON, StatsEvent::CLOSE_RETURN);
        runCallback(mMapAction);
    }
}
