// ScrollViewDelegate: what a ScrollView tells the object that follows its scrolling (the
// level map recycles its road segments here).
//
// The view does not own its delegate; see ScrollView for when it is called.
#pragma once

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset of `view` changed.
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};
