/*
 * Converts between percentages and content offsets on top of ScrollView's resting range. The jumps
 * interpolate between the range's ends and go through setContentOffset(); the getters run the same
 * mapping backwards.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>

namespace {

float clampPercent(float percent) {
    // Written so that NaN lands on 0.
    return percent > 0.0f ? std::min(percent, 100.0f) : 0.0f;
}

// Where `value` lies from `from` (0) to `to` (100).
float percentBetween(float value, float from, float to) {
    if (from == to) {
        return 0.0f;
    }
    // Also works when the range runs downwards, as it does horizontally: -75 between 0 and -300
    // gives 25.
    return clampPercent((value - from) / (to - from) * 100.0f);
}

} // namespace

ScrollList* ScrollList::create() {
    return createAutoreleased<ScrollList>();
}

ScrollList* ScrollList::create(const Size& viewSize) {
    return createAutoreleased<ScrollList>(viewSize);
}

void ScrollList::jumpToVerticalPercent(float percent) {
    // With a view 200 high and content 500 high, top is -300 and bottom 0, so 25 % gives -225. For
    // shorter content both ends are equal and every percentage gives the resting place.
    const float top = getMinOffset().y;
    const float bottom = getMaxOffset().y;
    const Vec2 offset = getContentOffset();
    setContentOffset(Vec2(offset.x, top + (bottom - top) * clampPercent(percent) / 100.0f));
}

void ScrollList::jumpToHorizontalPercent(float percent) {
    const float left = getMaxOffset().x;
    const float right = getMinOffset().x;
    const Vec2 offset = getContentOffset();
    setContentOffset(Vec2(left + (right - left) * clampPercent(percent) / 100.0f, offset.y));
}

float ScrollList::getVerticalPercent() const {
    return percentBetween(getContentOffset().y, getMinOffset().y, getMaxOffset().y);
}

float ScrollList::getHorizontalPercent() const {
    return percentBetween(getContentOffset().x, getMaxOffset().x, getMinOffset().x);
}
