/*
 * The constructor does the measuring work once and in a strict order: check all children, measure
 * them, remove them, then publish the descriptor in mLayout. An early return leaves mLayout empty,
 * and showNative takes that as the sign that there is nothing to show. Whether the slot is a big
 * banner is asked of GGBridge anew at construction, at show and at hide.
 */
#include "bridge/NativeAdsNode.h"

#include "app/PositionConvert.h"
#include "bridge/GGBridge.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLabel.h"

#include <cstdio>

namespace {

const char* const TAG = "bridge";

// Every child the placeholder must have, looked up before anything is changed.
const char* const szSlotChildren[] = {"bg",       "btnAction", "imgmain",   "imgicon",
                                      "lblTitle", "lblDesc",   "lblAction", "imgAdchoice"};

// Content the Java side replaces with its own views; a big banner covers the whole slot,
// so its background and button go too.
const char* const szRemovedChildren[] = {"lblTitle", "lblDesc", "lblAction",
                                         "imgicon",  "imgmain", "imgAdchoice"};
const char* const szBigBannerRemovedChildren[] = {"bg", "btnAction"};

struct DescriptorEntry {
    int role;
    const char* box;   // the child whose box is measured
    const char* label; // the label whose colour and size are given, or null
};

// The row order is the order of entries in the descriptor. Each child named here must also be in
// szSlotChildren, since the constructor measures the boxes without a null check of its own.
const DescriptorEntry szDescriptorEntries[] = {
    {NativeAdsNode::ROLE_BACKGROUND, "bg", nullptr},
    {NativeAdsNode::ROLE_ICON, "imgicon", nullptr},
    {NativeAdsNode::ROLE_AD_CHOICE, "imgAdchoice", nullptr},
    {NativeAdsNode::ROLE_MAIN_IMAGE, "imgmain", nullptr},
    {NativeAdsNode::ROLE_ACTION, "btnAction", "lblAction"},
    {NativeAdsNode::ROLE_TITLE, "lblTitle", "lblTitle"},
    {NativeAdsNode::ROLE_DESCRIPTION, "lblDesc", "lblDesc"},
};

} // namespace

NativeAdsNode::NativeAdsNode(Node* slot) : mSlot(slot) {
    if (!slot) {
        LOG_WARNING(TAG, "native advert placeholder missing; no advert shown");
        return;
    }
    // Retained before the children are checked, because the destructor releases any non-null slot,
    // including one that was refused for a missing child.
    slot->retain();
    for (const char* name : szSlotChildren) {
        if (!slot->getChildByName(name)) {
            LOG_WARNING(TAG, "native advert placeholder \"%s\" lacks \"%s\"; no advert shown",
                        slot->getName().c_str(), name);
            return;
        }
    }

    // Measured before anything is removed: the labels' nodes go away with the content.
    std::string layout;
    for (const DescriptorEntry& entry : szDescriptorEntries) {
        const Rect box = PositionConvert::convertToUI(slot, slot->getChildByName(entry.box));
        int colour = 0;
        int fontSize = 0;
        if (entry.label) {
            // A child that is not a TextLabel keeps colour and size 0, and its box is still sent.
            if (auto* label = dynamic_cast<TextLabel*>(slot->getChildByName(entry.label))) {
                colour = PositionConvert::rgb2int(label->getTextColor());
                fontSize = PositionConvert::convertSize(label->getFontSize() * slot->getScaleX());
            }
        }
        char text[128];
        // A background box at (10.7, 20) sized 300.5 by 250 gives "256,10,20,300,250,0,0,|". Seven
        // ints of at most 11 characters, seven commas, the bar and the terminator need 86 bytes,
        // so 128 cannot overflow.
        std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%s|", entry.role,
                      static_cast<int>(box.origin.x), static_cast<int>(box.origin.y),
                      static_cast<int>(box.size.width), static_cast<int>(box.size.height), colour,
                      fontSize, "");
        layout += text;
    }

    for (const char* name : szRemovedChildren) {
        slot->removeChildByName(name);
    }
    if (GGBridge::isBigBanner()) {
        for (const char* name : szBigBannerRemovedChildren) {
            slot->removeChildByName(name);
        }
    }
    // Set last, so a non-empty mLayout means the placeholder was complete and its content has been
    // removed.
    mLayout = layout;
}

NativeAdsNode::~NativeAdsNode() {
    if (mSlot) {
        mSlot->release();
    }
}

int NativeAdsNode::useNativeType(int, bool) {
    return 2;
}

void NativeAdsNode::showNative() {
    if (mLayout.empty()) {
        return;
    }
    if (GGBridge::isBigBanner()) {
        GGBridge::showBigBanner(mLayout.c_str());
    } else {
        GGBridge::showNativeAds(mLayout.c_str());
    }
}

void NativeAdsNode::hideNative() {
    // Unlike showNative, this does not look at mLayout, so the hide request goes out even when
    // nothing was shown.
    if (GGBridge::isBigBanner()) {
        GGBridge::hideBigBanner();
    } else {
        GGBridge::hideNativeAds();
    }
}
