/*
 * Builds the settings dialog over a black mask; the layout is loaded before the switches and the
 * close button are wired.
 */
#include "meta/SettingDialog.h"

#include "engine/ui/Button.h"
SettingDialog* SettingDialog::create() {
    return createAutoreleased<SettingDialog>();
}

bool SettingDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    wireSoundSwitches();
    mCloseButton = wireButton("btn_close", [this] { close(nullptr); });
    return true;
}
