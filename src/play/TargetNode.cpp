/*
 * Shows one collection target as an icon with either a remaining count, a done mark or a fail
 * mark. init loads the layout and looks up the four parts, but leaves the display as the layout
 * has it. The owner then fills in mTargetId, mCount and mFailed and calls updateState, which
 * derives the whole display from those three fields. Later changes of the count go through
 * setCount, which stores the number and runs the same refresh, while code that writes a field
 * directly has to call updateState itself. The icon comes from a table indexed by piece id.
 */
#include "play/TargetNode.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LayoutLoader.h"
#include "play/LayoutChild.h"

#include <string>

// The position in the list is the piece id, so entries may not be removed or reordered, and a new
// id needs its line at the matching place. The size is given explicitly: if CANDY_ID_COUNT grew
// without new lines here, the extra entries would be null pointers, and updateState reads the
// first character of an entry without a null test. An id without a picture therefore needs an
// empty string, not a gap. Different ids may share one picture, as 75, 76 and 77 do, and also 92,
// 93 and 94.
const char* const szTargetSpriteNames[CANDY_ID_COUNT] = {
    "images/plist/img_candy/transparent_candy_sprite.png", // 0
    "images/plist/img_candy/mission-block_2.png",          // 1
    "images/plist/img_candy/mission-block_3.png",          // 2
    "images/plist/img_candy/mission-block_1.png",          // 3
    "images/plist/img_candy/mission-block_0.png",          // 4
    "images/plist/img_candy/mission-block_4.png",          // 5
    "images/plist/img_candy/mission-block_5.png",          // 6
    "",                                                    // 7
    "",                                                    // 8
    "",                                                    // 9
    "",                                                    // 10
    "images/plist/img_candy/block_2_star.png",             // 11
    "images/plist/img_candy/block_3_star.png",             // 12
    "images/plist/img_candy/block_1_star.png",             // 13
    "images/plist/img_candy/block_0_star.png",             // 14
    "images/plist/img_candy/block_4_star.png",             // 15
    "images/plist/img_candy/block_5_star.png",             // 16
    "",                                                    // 17
    "",                                                    // 18
    "",                                                    // 19
    "",                                                    // 20
    "",                                                    // 21
    "",                                                    // 22
    "",                                                    // 23
    "",                                                    // 24
    "",                                                    // 25
    "",                                                    // 26
    "",                                                    // 27
    "",                                                    // 28
    "",                                                    // 29
    "",                                                    // 30
    "",                                                    // 31
    "",                                                    // 32
    "",                                                    // 33
    "",                                                    // 34
    "",                                                    // 35
    "",                                                    // 36
    "",                                                    // 37
    "",                                                    // 38
    "",                                                    // 39
    "",                                                    // 40
    "",                                                    // 41
    "",                                                    // 42
    "",                                                    // 43
    "",                                                    // 44
    "",                                                    // 45
    "",                                                    // 46
    "",                                                    // 47
    "",                                                    // 48
    "",                                                    // 49
    "",                                                    // 50
    "",                                                    // 51
    "",                                                    // 52
    "",                                                    // 53
    "",                                                    // 54
    "",                                                    // 55
    "",                                                    // 56
    "",                                                    // 57
    "",                                                    // 58
    "",                                                    // 59
    "",                                                    // 60
    "images/plist/img_candy/pot-nomal.png",                // 61
    "",                                                    // 62
    "",                                                    // 63
    "",                                                    // 64
    "",                                                    // 65
    "",                                                    // 66
    "",                                                    // 67
    "",                                                    // 68
    "",                                                    // 69
    "",                                                    // 70
    "images/plist/img_candy/mission-pot_normal.png",       // 71
    "images/plist/img_candy/mission-escape1.png",          // 72
    "images/plist/img_candy/mission-escape2.png",          // 73
    "images/plist/img_candy/mission-bubble.png",           // 74
    "images/plist/img_candy/mission-box.png",              // 75
    "images/plist/img_candy/mission-box.png",              // 76
    "images/plist/img_candy/mission-box.png",              // 77
    "",                                                    // 78
    "",                                                    // 79
    "",                                                    // 80
    "images/plist/img_candy/mission-escape-big.png",       // 81
    "",                                                    // 82
    "",                                                    // 83
    "",                                                    // 84
    "",                                                    // 85
    "",                                                    // 86
    "",                                                    // 87
    "",                                                    // 88
    "",                                                    // 89
    "",                                                    // 90
    "images/plist/img_candy/key.png",                      // 91
    "images/plist/img_candy/mission-ice.png",              // 92
    "images/plist/img_candy/mission-ice.png",              // 93
    "images/plist/img_candy/mission-ice.png",              // 94
    "images/plist/img_candy/nachimpan.png",                // 95
    "",                                                    // 96
    "",                                                    // 97
    "",                                                    // 98
    "",                                                    // 99
    "",                                                    // 100
    "",                                                    // 101
    "images/plist/img_candy/mission-prison_1.png",         // 102
    "images/plist/img_candy/prison_2.png",                 // 103
    "images/plist/img_candy/map_opne.png",                 // 104
    "",                                                    // 105
    "",                                                    // 106
    "",                                                    // 107
    "",                                                    // 108
    "",                                                    // 109
    "",                                                    // 110
    "",                                                    // 111
    "",                                                    // 112
    "",                                                    // 113
    "",                                                    // 114
    "",                                                    // 115
    "",                                                    // 116
    "",                                                    // 117
    "",                                                    // 118
    "",                                                    // 119
    "",                                                    // 120
    "",                                                    // 121
    "",                                                    // 122
    "images/plist/img_candy/mission-iron_box.png",         // 123
    "",                                                    // 124
    "",                                                    // 125
    "",                                                    // 126
    "",                                                    // 127
    "",                                                    // 128
    "",                                                    // 129
    "",                                                    // 130
    "images/plist/img_candy/block_bomb.png",               // 131
    "images/plist/img_candy/block_h_line.png",             // 132
    "images/plist/img_candy/block_v_line.png",             // 133
    "images/plist/img_candy/mission-color_box.png",        // 134
    "images/plist/img_candy/book_one.png",                 // 135
    "images/plist/img_candy/key.png",                      // 136
    "images/plist/img_candy/glod_bar.png",                 // 137
    "images/plist/img_candy/lamp_in_lamp_fire.png",        // 138
    "images/plist/img_candy/time_bomb_nomal.png",          // 139
    "images/plist/img_atlas2/Item_3.png",                  // 140
    "images/plist/img_candy/Mission_Line.png",             // 141
    "images/plist/img_candy/crown.png",                    // 142
    "images/plist/img_candy/Oven_ball.png",                // 143
};

// The node comes back autoreleased, so the caller has to add it to a parent or retain it to keep
// it. TargetBar::buildTargets does so with addChild, after setting the fields and the position.
TargetNode* TargetNode::create() {
    return createAutoreleased<TargetNode>();
}

bool TargetNode::init() {
    // The base class has to be set up before a child is added, and its failure is passed on with
    // nothing loaded.
    if (!Node::init()) {
        return false;
    }
    Node* layout = LayoutLoader::load(LAYOUT_FILE);
    // The layout becomes a child of this node and so lives as long as it stays attached. The four
    // pointers looked up next refer to parts inside it and hold no reference of their own, so they
    // must not be used once the layout is removed.
    addChild(layout);
    // A part the layout lacks leaves its pointer null, and init still succeeds. updateState tests
    // each pointer before use, so the other parts keep working; code that uses these fields
    // elsewhere needs the same test.
    mIcon = LayoutChild::find<Sprite>(layout, LAYOUT_FILE, "centerCandy");
    mCountLabel = LayoutChild::find<TextLabel>(layout, LAYOUT_FILE, "lbl_count");
    mDoneMark = LayoutChild::find<Node>(layout, LAYOUT_FILE, "mark_done");
    mFailMark = LayoutChild::find<Node>(layout, LAYOUT_FILE, "mark_fail");
    // Neutral values until the owner sets real ones. updateState is not called here, because with
    // no target id and a count of 0 it would look for an icon too early and show the target as
    // done.
    mTargetId = PIECE_NONE;
    mCount = 0;
    mFailed = false;
    return true;
}

// Safe to call again after any change, since it sets every part anew and depends on nothing shown
// before. Exactly one of three states applies, with failure tested first. A count of 3 shows the
// number 3, a count of 0 shows the done mark, and a failed target shows the fail mark whatever its
// count is.
void TargetNode::updateState() {
    if (mIcon) {
        // Both ends are tested because the id is used directly as an array index below. The last
        // valid id is CANDY_ID_COUNT - 1.
        const bool known = mTargetId >= 0 && mTargetId < CANDY_ID_COUNT;
        if (!known) {
            // The refresh runs on every count change, so a target with such an id warns each time
            // a piece arrives for it, not just once.
            LOG_WARNING("play", "target kind %d has no icon", mTargetId);
        }
        // An unknown id falls back to an empty name, so it takes the same path as a known id whose
        // entry is empty.
        const char* frame = known ? szTargetSpriteNames[mTargetId] : "";
        // The first character tells whether there is a name at all. Without one, the frame cache
        // is not asked and the icon is given a null frame, so a picture set for an earlier id is
        // not kept on purpose.
        mIcon->setSpriteFrame(*frame ? SpriteFrameCache::getInstance().getFrame(frame) : nullptr);
    }
    // A count below 0 also counts as done. Failure wins: with mFailed set and a count of 0, done
    // is false, so the two marks are never switched on together.
    const bool done = !mFailed && mCount <= 0;
    if (mFailMark) {
        mFailMark->setVisible(mFailed);
    }
    if (mDoneMark) {
        mDoneMark->setVisible(done);
    }
    if (mCountLabel) {
        // The number is shown only while pieces are still missing, so it never stands beside
        // either mark.
        mCountLabel->setVisible(!mFailed && !done);
        // The text is left alone while the label is hidden. It is written again on the next
        // refresh that shows it, so an old number cannot reappear.
        if (!mFailed && !done) {
            mCountLabel->setString(std::to_string(mCount));
        }
    }
}

// Changes the count only; the target id and mFailed stay as they are, so a failed target keeps its
// fail mark even when its count reaches 0. The number is stored as given, without a lower limit.
// TargetBar already holds its own count at 0 or above before passing it on: going from 1 to 0 here
// hides the number and shows the done mark.
void TargetNode::setCount(int count) {
    mCount = count;
    updateState();
}
