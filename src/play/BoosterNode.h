// BoosterNode: one booster of the booster bar, a toggle box with the booster's icon and
// the player's stock of it.
//
// The look comes from "dialog/BoosterNode.csb": the box "chkBox" holds the icon
// "centerCandy" and the count "lbl_count". The bar (BoosterBar) makes one node per
// BoosterType and listens to its box; the node only shows.
//
// Fields are public: the bar and the board's press handler lower mStock after a use and
// the shop raises it after a purchase; either then calls updateState().
//
// Ownership: the node owns its layout (its child); the fields point into it. mBar is the
// bar that holds the node, not owned.
//
// Bad input: a layout node that is missing or of another kind is skipped (one warning from
// LayoutChild); a type outside 1..4 shows no icon; a negative stock shows 0.
#pragma once

#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "level/BoosterType.h"

class BoosterBar;

class BoosterNode : public Node {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/BoosterNode.csb";
    // The icon of each BoosterType on the bar (index 0, no booster, has none).
    static const char* const szBoosterIconNames[BOOSTER_TYPE_COUNT];

    static BoosterNode* create();
    // Loads the layout; type and stock 0.
    bool init() override;

    // Shows the icon of mBoosterType and mStock.
    void updateState();
    // Enables or disables the box; a disabled booster's icon is drawn dimmed too, so the
    // player sees at once that the bar waits for the board.
    void setBoxEnabled(bool enabled);
    // The box's centre in design points, where a finger taps it.
    Vec2 getTouchPoint() const;

    int mBoosterType = BOOSTER_NONE;
    int mStock = 0;
    CheckBox* mCheckBox = nullptr;
    Sprite* mIcon = nullptr;
    BitmapLabel* mCountLabel = nullptr;
    BoosterBar* mBar = nullptr;

    BoosterNode() = default;

protected:
    ~BoosterNode() override = default;
};
