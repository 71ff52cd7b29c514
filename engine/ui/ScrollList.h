// ScrollList: a ScrollView that jumps to a place given as a percentage of its range (the
// chapter list of the map dialog opens on the current chapter this way).
//
// Percentages run along the scrolling range: vertically 0 shows the top of the content
// and 100 the bottom; horizontally 0 shows the left end and 100 the right. A jump moves
// the content at once, stops any gliding and tells the delegate.
//
// Ownership and bad input: as ScrollView; a percentage outside 0..100 is clamped and NaN
// counts as 0.
#pragma once

#include "engine/ui/ScrollView.h"

class ScrollList : public ScrollView {
public:
    static ScrollList* create();
    static ScrollList* create(const Size& viewSize);

    void jumpToVerticalPercent(float percent);
    void jumpToHorizontalPercent(float percent);
    // Where the content rests now, as the jumps count it (0 when the content does not
    // scroll on that axis).
    float getVerticalPercent() const;
    float getHorizontalPercent() const;

    ScrollList() = default;

protected:
    ~ScrollList() override = default;
};
