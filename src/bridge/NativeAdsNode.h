// NativeAdsNode: the native advert of one shown win dialog.
//
// The game does not draw the advert. It measures a placeholder inside the dialog (children
// "bg", "imgicon", "imgAdchoice", "imgmain", "btnAction" with its label "lblAction",
// "lblTitle", "lblDesc"), removes the placeholder's content and hands the Java side one
// descriptor string with the window-pixel box of every slot, which the Java side fills
// with the advert's views. Entries, in this fixed order of roles 256, 0, 16, 4, 8, 1, 2:
//   role,x,y,width,height,textColour,fontSize,text|
// x, y, width and height are PositionConvert::convertToUI truncated; the colour is
// PositionConvert::rgb2int of a label's text colour and the font size its size in pixels
// times the placeholder's horizontal scale (both 0 for slots without a label); the text
// is always empty.
//
// Ownership: a plain object, not a node; it retains the placeholder while it lives.
// Bad input: a placeholder that lacks any of the children (or a null one) leaves the
// descriptor empty with one warning naming the missing child, removes nothing, and
// showNative then asks nothing of the Java side.
// Threads: main thread only.
#pragma once

#include <string>

class Node;

class NativeAdsNode {
public:
    // Descriptor roles.
    static constexpr int ROLE_ICON = 0;
    static constexpr int ROLE_TITLE = 1;
    static constexpr int ROLE_DESCRIPTION = 2;
    static constexpr int ROLE_MAIN_IMAGE = 4;
    static constexpr int ROLE_ACTION = 8;
    static constexpr int ROLE_AD_CHOICE = 16;
    static constexpr int ROLE_BACKGROUND = 256;

    explicit NativeAdsNode(Node* slot);
    ~NativeAdsNode();
    NativeAdsNode(const NativeAdsNode&) = delete;
    NativeAdsNode& operator=(const NativeAdsNode&) = delete;

    // The win dialog's layout mode; always 2, the plain win layout.
    static int useNativeType(int level, bool won);

    // Hands the descriptor to the big banner or the native advert, as the Java side serves
    // the slot; nothing with an empty descriptor.
    void showNative();
    void hideNative();

    const std::string& getLayout() const { return mLayout; }

private:
    std::string mLayout;
    Node* mSlot = nullptr;
};
