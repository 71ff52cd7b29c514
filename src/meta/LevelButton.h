// LevelButton: one level slot of a map segment, showing whichever level the segment gives
// it: the number, the stars earned, locked or open, or nothing at all.
//
// A slot is a layout node (the segment's child "level" holds them, bottom to top) at the
// foot of its button: "btn" (a Button, its centre half a button above the slot),
// "lbl_level" (a bitmap-font label) and "star1".."star3". The button's tag holds the level
// it shows, which is how its click tells the map which level was picked.
//
// setLevel decides the look from the catalogue and the player's progress:
// - a level below 1 or beyond the catalogue hides the whole slot (the road goes on past
//   the last level, empty);
// - a level above the top level is locked: the slot shows, the button is disabled (its
//   locked picture), the number and the stars are hidden;
// - any other level is open: the button is enabled, the number shows "%d" and star k
//   shows when the level's best is at least k stars.
//
// Ownership: a plain object over nodes it does not own (the segment's tree owns them; the
// segment owns its LevelButtons and lives no longer than its tree). Bad input: a slot
// without one of its nodes is still a slot; what is missing is skipped, and a slot
// without a button never takes a finger.
#pragma once

#include <functional>

class BitmapLabel;
class Button;
class Control;
class Node;

class LevelButton {
public:
    explicit LevelButton(Node* slot);

    void setLevel(int level);
    // The level the button shows (its tag); 0 unless setLevel gave it an open one.
    int getLevel() const;
    // The level setLevel last gave the slot, open, locked or hidden; -1 before the first.
    int getShownLevel() const { return mShown; }
    // What a click on the button calls; the sender is the button.
    void setListener(std::function<void(Control*)> listener);

    // The slot's place in its segment, and the button's half height, where the map
    // computes a level's position (the slot's y plus half a button is the button's
    // centre).
    float getHolderX() const;
    float getHolderY() const;
    float getHalfHeight() const;

    Node* getSlot() const { return mSlot; }
    Button* getButton() const { return mButton; }
    BitmapLabel* getLevelLabel() const { return mLevelLabel; }
    Node* getStar(int k) const { return k >= 1 && k <= 3 ? mStars[k - 1] : nullptr; }

private:
    Node* mSlot;
    Button* mButton = nullptr;
    BitmapLabel* mLevelLabel = nullptr;
    Node* mStars[3] = {};
    int mShown = -1;      // the level the slot was last set to
    int mLabelLevel = -1; // the number the label shows
};
