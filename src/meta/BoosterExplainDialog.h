// BoosterExplainDialog: the strip that says what the armed booster does, while the
// player chooses where to use it.
//
// It slides down from the top of the screen by the height of its "back" node (0.4 s) and
// shows the booster's picture ("eSprite") and its explanation ("eLabel"). It is not modal:
// it takes no touch and no key, so the player's next tap reaches the board, and it has
// no button; the booster bar closes it when the booster is used or put back.
//
// Decisions a reader must know:
// - _instance is the newest explanation; close() and the dialog's end clear it, so it
//   never points at a dead one.
// - A type outside 1..4 keeps the picture and text shown, with a warning.
//
// Usage (the booster bar):
//   BoosterExplainDialog* explain = BoosterExplainDialog::create();
//   explain->initWithType(BOOSTER_LINE);
//   explain->show(scene, Popup::DIALOG_Z_ORDER, nullptr, false);
//   ...
//   if (BoosterExplainDialog::_instance) BoosterExplainDialog::_instance->close(nullptr);
#pragma once

#include "level/BoosterType.h"
#include "meta/LayoutDialog.h"

class Sprite;

class BoosterExplainDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/BoosterExplainDlg.csb";
    static constexpr unsigned char MASK_ALPHA = 150;
    static constexpr float SHOW_TIME = 0.4f;

    // Pictures and texts by BoosterType; index 0 is unused.
    static const char* const beSpriteNames[BOOSTER_TYPE_COUNT];
    static const char* const beLabelNames[BOOSTER_TYPE_COUNT];

    static BoosterExplainDialog* _instance;

    // An explanation of the hammer.
    static BoosterExplainDialog* create();
    bool init() override;
    // Shows the picture and text of `type`.
    void initWithType(BoosterType type);

    // Clears _instance, then closes.
    void close(FiniteTimeAction* action) override;

    BoosterType getType() const { return mType; }

    Sprite* mSprite = nullptr;
    TextLabel* mLabel = nullptr;

    // Only the layer's own entering and leaving: no touch or key listener.
    void onEnter() override;
    void onExit() override;

    BoosterExplainDialog();

protected:
    ~BoosterExplainDialog() override;

    FiniteTimeAction* getDefaultShowAction() override;

private:
    BoosterType mType = BOOSTER_NONE;
};
