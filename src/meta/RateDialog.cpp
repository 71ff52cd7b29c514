/*
 * Wires three buttons that all end in a close; only btn_OK also calls the bridge and records the
 * answer in GameData. The close button waits for its bump of 0.1 s before it closes.
 */
#include "meta/RateDialog.h"

#include "app/ScaledLayer.h"
#include "bridge/GGBridge.h"
#include "engine/ui/Button.h"
#include "meta/GameData.h"
#include "meta/PressAnimation.h"

RateDialog* RateDialog::create() {
    return createAutoreleased<RateDialog>();
}

bool RateDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT, Fit::STRETCHED);
    // The wired buttons are collected so that one loop can correct their scale after the layout
    // has been stretched.
    Button* buttons[] = {
        wireButton("btn_OK",
                   [this] {
                       GGBridge::rateApp();
                       GameData::getInstance()->clickRateOk();
                       close(nullptr);
                   }),
        wireButton("btn_No", [this] { close(nullptr); }),
        wireSilentButton(
            "btn_close",
            [this](Button* button) { PressAnimation::play(button, [this] { close(nullptr); }); }),
    };
    // The card stretches with the screen; its buttons keep their shape.
    for (Button* button : buttons) {
        pro::ScaledLayer::adjustNodeScale(button, pro::SCALE_FIT);
    }
    return true;
}
