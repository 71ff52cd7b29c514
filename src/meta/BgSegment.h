// BgSegment: one piece of the level map's road, the start piece or one of the four that
// the map recycles, with the level slots it carries and its looping scenery.
//
// The segment's node is a layout node of "dialog/LevelSelectScene.csb" ("seg0".."seg4"),
// anchored at its centre: its child "level", if present, holds one slot per level
// (LevelButton), bottom to top, else its own children are the slots; each child of its
// optional "ani" child is a piece of scenery with a timeline of its own. firstLevel is
// the level its first slot shows (0: none, as for the start piece); the map moves the
// node and changes firstLevel as the road recycles, and refresh writes the levels into
// the slots.
//
// Ownership: the segment owns its LevelButtons; the node belongs to the map's tree, which
// outlives the segment. Bad input: a node without slots is a segment without levels.
#pragma once

#include "board/List.h"

#include <functional>

class Control;
class LevelButton;
class Node;
class Timeline;

class BgSegment {
public:
    // A looping piece of scenery and its timeline (the embed's own).
    struct Decoration {
        Node* node;
        Timeline* timeline;
    };

    // `listener` hears a click on any of the segment's level buttons.
    BgSegment(Node* node, int index, const std::function<void(Control*)>& listener);
    ~BgSegment();
    BgSegment(const BgSegment&) = delete;
    BgSegment& operator=(const BgSegment&) = delete;

    // Writes firstLevel, firstLevel + 1, ... into the slots when firstLevel differs from
    // what they show (or always, with `force`), then restarts the scenery whose timeline
    // stopped.
    void refresh(bool force);

    // The height it takes on the road: its content height times its vertical scale.
    float getScaledHeight() const;
    int getLevelCount() const { return buttons.getCount(); }
    // The bottom and top of the segment in its parent's space.
    float getBottom() const;
    float getTop() const;

    int index;               // place in the designed pattern, 0..3 (0 for the start)
    int shownFirstLevel = 0; // the first level last written into the slots; 0 none
    int firstLevel = 0;      // the first level it shows now; 0 none
    Node* node;
    List<LevelButton*> buttons;
    List<Decoration> decorations;
};
