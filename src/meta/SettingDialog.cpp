#include "meta/SettingDialog.h"

SettingDialog* SettingDialog::create() {
    return createAutoreleased<SettingDialog>();
}

bool SettingDialog::init() {
    if (!initWithLayout(LAYOUT_FILE, true, true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    wireSoundSwitches();
    mCloseButton = findButton("btn_close", [this] { close(nullptr); });
    return true;
}
