// TargetNode: one level target as the player sees it, an icon of the kind with the count
// still to collect, a tick once it is done, or a cross when the lose dialog marks it
// failed.
//
// The target bar shows one per target of the level, and the level dialogs show the same
// nodes. The look comes from "dialog/TargetNode.csb" (nodes "centerCandy", "lbl_count",
// "mark_done", "mark_fail"); the icon of each target kind is szTargetSpriteNames.
//
// Fields are public: the pieces read mTargetId and mCount to pick the target they fly to,
// and the lose dialog sets mFailed. After changing them, call updateState().
//
// Ownership: the node owns its layout (its child); the fields point into it.
//
// Bad input: a layout node that is missing or of another kind is skipped (one warning
// from LayoutChild). A target kind outside the icon table shows no icon, with a warning.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "level/CandyAndTargetID.h"

class TargetNode : public Node {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/TargetNode.csb";

    static TargetNode* create();
    // Loads the layout; kind 0, count 0, not failed.
    bool init() override;

    // Shows the icon of mTargetId, and either the failed mark, the done mark (count 0 or
    // less) or the count.
    void updateState();
    // mCount = count, then updateState().
    void setCount(int count);

    CandyAndTargetID mTargetId = PIECE_NONE;
    int mCount = 0;
    Sprite* mIcon = nullptr;
    TextLabel* mCountLabel = nullptr;
    Node* mDoneMark = nullptr;
    Node* mFailMark = nullptr;
    bool mFailed = false;

    TargetNode() = default;

protected:
    ~TargetNode() override = default;
};

// The icon frame of each target kind, by CandyAndTargetID; "" means no icon.
extern const char* const szTargetSpriteNames[CANDY_ID_COUNT];
